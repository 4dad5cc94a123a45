// Game files served from a folder: plain names only, and nothing outside the folder, even
// through symbolic links.
#include "service/game_files.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace varneth::service {

bool IsPlainName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name.front() == '.') return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

GameFiles::GameFiles(std::string folder) {
  if (folder.empty()) return;
  std::error_code ec;
  const fs::path real = fs::canonical(folder, ec);
  if (!ec && fs::is_directory(real, ec)) folder_ = real.string();
}

std::optional<std::string> GameFiles::Find(std::string_view game, std::string_view name) const {
  if (folder_.empty() || !IsPlainName(game) || !IsPlainName(name)) return std::nullopt;
  std::error_code ec;
  const fs::path real = fs::canonical(fs::path(folder_) / game / name, ec);
  if (ec || !fs::is_regular_file(real, ec)) return std::nullopt;
  // A link inside the folder may lead out of it.
  const fs::path expected = fs::path(folder_) / game;
  if (real.parent_path() != fs::canonical(expected, ec) || ec) return std::nullopt;
  return real.string();
}

std::optional<std::vector<std::string>> GameFiles::List(std::string_view game) const {
  if (folder_.empty() || !IsPlainName(game)) return std::nullopt;
  std::error_code ec;
  fs::directory_iterator it(fs::path(folder_) / game, ec);
  if (ec) return std::nullopt;
  std::vector<std::string> names;
  for (const auto& entry : it) {
    const std::string name = entry.path().filename().string();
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
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return std::string(text);
}

std::optional<std::string> GameFiles::Read(std::string_view game, std::string_view name) const {
  const auto path = Find(game, name);
  if (!path) return std::nullopt;
  std::error_code ec;
  const auto size = fs::file_size(*path, ec);
  if (ec || size > kMaxFileSize) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace varneth::service
