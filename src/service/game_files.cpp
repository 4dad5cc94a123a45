// Game files served from a folder: plain names only, and nothing outside the folder, even
// through symbolic links.
#include "service/game_files.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>

namespace fs = std::filesystem;

namespace varneth::service {

bool IsPlainName(std::string_view name) {
  // The leading-dot rule also refuses "." and "..". Bytes of 0x80 and above are allowed, and the
  // length counts bytes.
  if (name.empty() || name.size() > 255 || name.front() == '.') return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

GameFiles::GameFiles(std::string folder) {
  if (folder.empty()) return;
  std::error_code ec;
  // The canonical path resolves links and relative parts. A folder that is missing or is not a
  // directory leaves folder_ empty, so every lookup then fails.
  const fs::path real = fs::canonical(folder, ec);
  if (!ec && fs::is_directory(real, ec)) folder_ = real.string();
}

std::optional<std::string> GameFiles::GameFolder(std::string_view game) const {
  if (folder_.empty() || !IsPlainName(game)) return std::nullopt;
  std::error_code ec;
  const fs::path real = fs::canonical(fs::path(folder_) / game, ec);
  if (ec || !fs::is_directory(real, ec)) return std::nullopt;
  // A game folder that is a link (or lies under one) may lead out of the folder: its real path
  // must still lie inside the folder's.
  const fs::path root(folder_);
  // The paths are compared part by part, not as a string prefix: a folder "/srv/games" does not
  // accept "/srv/games2/x".
  auto inside = real.begin();
  for (auto part = root.begin(); part != root.end(); ++part, ++inside) {
    if (inside == real.end() || *inside != *part) return std::nullopt;
  }
  if (inside == real.end()) return std::nullopt;  // the folder itself
  return real.string();
}

std::optional<std::string> GameFiles::Find(std::string_view game, std::string_view name) const {
  if (!IsPlainName(name)) return std::nullopt;
  const auto folder = GameFolder(game);
  if (!folder) return std::nullopt;
  std::error_code ec;
  const fs::path real = fs::canonical(fs::path(*folder) / name, ec);
  if (ec || !fs::is_regular_file(real, ec)) return std::nullopt;
  // A link inside the folder may lead out of it.
  if (real.parent_path() != fs::path(*folder)) return std::nullopt;
  return real.string();
}

std::optional<std::vector<std::string>> GameFiles::List(std::string_view game) const {
  const auto folder = GameFolder(game);
  if (!folder) return std::nullopt;
  std::error_code ec;
  fs::directory_iterator it(*folder, ec);
  if (ec) return std::nullopt;
  std::vector<std::string> names;
  for (const auto& entry : it) {
    const std::string name = entry.path().filename().string();
    // Each entry goes through Find again, so hidden names, directories and links leading out are
    // all left off the list.
    if (IsPlainName(name) && Find(game, name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> GameFiles::Date(std::string_view game, std::string_view name) const {
  const auto path = Find(game, name);
  if (!path) return std::nullopt;
  std::error_code ec;
  const auto written = fs::last_write_time(*path, ec);
  if (ec) return std::nullopt;
  const auto system = std::chrono::file_clock::to_sys(written);
  const std::time_t seconds = std::chrono::system_clock::to_time_t(system);
  std::tm local{};
  if (!localtime_r(&seconds, &local)) return std::nullopt;
  char text[32];
  // "yyyy-mm-dd" is 10 characters plus the terminating zero, which fits in 32.
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return std::string(text);
}

std::optional<std::string> GameFiles::Path(std::string_view game, std::string_view name) const {
  const auto path = Find(game, name);
  if (!path) return std::nullopt;
  std::error_code ec;
  const auto size = fs::file_size(*path, ec);
  // The size is checked when the path is looked up; the file may still change before it is
  // streamed.
  if (ec || size > kMaxFileSize) return std::nullopt;
  return path;
}

}  // namespace varneth::service
