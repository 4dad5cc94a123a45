// The folders one game's files may be read and written in, and the file operations that keep to
// them.
#include "platform/game_sandbox.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/file_paths.h"
#include "platform/text_case.h"

namespace varneth {
namespace {

using file_paths::RealFolder;
using file_paths::RealPath;
using file_paths::Within;

// The player's own folders: where the page file goes when the game's folder takes no file.
std::vector<std::string> PlayerFolders() {
  std::vector<std::string> folders;
  auto add = [&](const char* variable, const char* homeDefault) {
    const char* value = std::getenv(variable);
    std::string base;
    if (value && value[0] == '/') {
      base = value;
    } else if (homeDefault) {
      const char* home = std::getenv("HOME");
      if (!home || home[0] != '/') return;
      base = std::string(home) + homeDefault;
    } else {
      return;
    }
    folders.push_back(RealFolder(base) + "/varneth");
  };
  add("XDG_RUNTIME_DIR", nullptr);
  add("XDG_CACHE_HOME", "/.cache");
  add("XDG_CONFIG_HOME", "/.config");
  add("XDG_DATA_HOME", "/.local/share");
  std::error_code ec;
  std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  if (!ec)
    folders.push_back(RealFolder(temp.string()) + "/varneth-" +
                      std::to_string(static_cast<long>(::getuid())));
  return folders;
}

bool IsScriptName(std::string_view path) {
  if (path.size() < 4) return false;
  std::string_view ext = path.substr(path.size() - 4);
  return EqualsFolded(ext, ".scp") || EqualsFolded(ext, ".scx");
}

// Makes every missing folder of `path` up to and including it.
bool MakeFolders(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) return false;
  return std::filesystem::is_directory(path, ec);
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

GameSandbox::GameSandbox(std::string_view gameFolder, std::string_view dataFolder) {
  if (dataFolder.find('\0') == std::string_view::npos) data_ = dataFolder;
  while (data_.size() > 1 && data_.back() == '/') data_.pop_back();
  if (gameFolder.empty() || gameFolder.find('\0') != std::string_view::npos) return;
  game_ = RealFolder(std::string(gameFolder));
  player_ = PlayerFolders();
  if (!data_.empty()) player_.push_back(RealFolder(data_));
  for (std::string data : {file_paths::DataFolderFromEnvironment(), data_}) {
    if (data.empty()) continue;
    data = RealFolder(data);
    otherGames_.push_back(data + "/games");
    otherGames_.push_back(data + "/saves");
  }
}

std::string GameSandbox::UseSavesFolderIfReadOnly(std::string_view gameName) {
  saves_.clear();
  if (game_.empty() || ::access(game_.c_str(), W_OK) == 0) return {};
  const std::string data = data_.empty() ? file_paths::DataFolderFromEnvironment() : data_;
  if (data.empty()) return {};
  // The name comes from a settings file's name; one that could climb out of the saves folder
  // gets a plain one.
  std::string name(gameName);
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos)
    name = "game";
  saves_ = RealFolder(data) + "/saves/" + name;
  return saves_ + "/";
}

// The place in the saves folder of a real path inside the read-only game folder; nothing when no
// saves folder is in use or the path lies elsewhere.
std::optional<std::string> GameSandbox::InSavesFolder(const std::string& real) const {
  if (saves_.empty() || !Within(real, game_)) return std::nullopt;
  // A saves folder that lies inside the game folder (a game played from the home folder) is
  // where its files already are.
  if (Within(real, saves_)) return std::nullopt;
  std::string below = game_ == "/" ? real.substr(1) : real.substr(game_.size());
  if (!below.empty() && below.front() == '/') below.erase(0, 1);
  return below.empty() ? saves_ : saves_ + "/" + below;
}

// Where a game file is read from: its copy in the saves folder when there is one (found without
// regard to case, as in the game folder), else the file itself.
std::string GameSandbox::ReadablePath(const std::string& real) const {
  if (IsScriptName(real)) return real;
  std::optional<std::string> saved = InSavesFolder(real);
  if (!saved) return real;
  std::string found = ResolveGameFile(*saved);
  return IsRegularFile(found) ? found : real;
}

// Where a game file is written: into the saves folder when the game folder is read-only (its
// folders made as needed), else the file itself. Nothing when the folders cannot be made.
std::optional<std::string> GameSandbox::WritablePath(const std::string& real) const {
  std::optional<std::string> saved = InSavesFolder(real);
  if (!saved) return real;
  std::string existing = ResolveGameFile(*saved);
  size_t slash = existing.rfind('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(existing.substr(0, slash)))
    return std::nullopt;
  return existing;
}

std::optional<std::string> GameSandbox::WritableInside(std::string_view path) const {
  std::optional<std::string> inside = Inside(path);
  return inside ? WritablePath(*inside) : std::nullopt;
}

std::optional<std::string> GameSandbox::Inside(std::string_view path) const {
  // A NUL would cut the name where the system reads it, naming some other file.
  if (path.find('\0') != std::string_view::npos) return std::nullopt;
  if (game_.empty()) return ResolveGameFile(path);
  std::optional<std::string> real = RealPath(ResolveGameFile(path));
  if (!real) return std::nullopt;
  if (Within(*real, game_)) return real;
  for (const std::string& folder : otherGames_)
    if (Within(*real, folder)) return std::nullopt;
  for (const std::string& folder : player_)
    if (Within(*real, folder)) return real;
  return std::nullopt;
}

std::optional<std::string> GameSandbox::FileIn(std::string_view folder,
                                               std::string_view name) const {
  if (!StaysInsideFolder(name)) return std::nullopt;
  return Inside(std::string(folder) + std::string(name));
}

bool GameSandbox::Exists(std::string_view path) const {
  std::optional<std::string> real = Inside(path);
  return real && IsRegularFile(ReadablePath(*real));
}

bool GameSandbox::Read(std::string_view path, std::string& bytes) const {
  bytes.clear();
  std::optional<std::string> real = Inside(path);
  return real && file_paths::ReadRegularFile(ReadablePath(*real), bytes);
}

bool GameSandbox::ReadLines(std::string_view path, std::vector<std::string>& lines) const {
  std::string bytes;
  if (!Read(path, bytes)) {
    lines.clear();
    return false;
  }
  lines = SplitLines(bytes);
  return true;
}

std::optional<StagedFile> GameSandbox::Stage(std::string_view path, std::string_view bytes) const {
  std::optional<std::string> target = WritableInside(path);
  if (!target) return std::nullopt;
  return file_paths::StageAt(*target, bytes);
}

bool GameSandbox::Write(std::string_view path, std::string_view bytes) const {
  std::optional<StagedFile> staged = Stage(path, bytes);
  return staged && CommitStagedFile(*staged);
}

bool GameSandbox::WriteLines(std::string_view path, const std::vector<std::string>& lines) const {
  return Write(path, JoinGameLines(lines));
}

bool GameSandbox::AppendLine(std::string_view path, std::string_view line) const {
  std::optional<std::string> target = WritableInside(path);
  return target && file_paths::AppendLineAt(*target, line);
}

bool GameSandbox::Remove(std::string_view path) const {
  std::optional<std::string> real = Inside(path);
  return real && ::unlink(ReadablePath(*real).c_str()) == 0;
}

int GameSandbox::RemoveLeftoverTempFiles(std::string_view folder,
                                         const std::vector<std::string>& fileNames,
                                         int64_t minAgeSec) const {
  int removed = 0;
  std::optional<std::string> real = RealPath(folder.empty() ? "." : std::string(folder));
  if (std::optional<std::string> saved = real ? InSavesFolder(*real) : std::nullopt)
    removed += varneth::RemoveLeftoverTempFiles(*saved, fileNames, minAgeSec);
  return removed + varneth::RemoveLeftoverTempFiles(folder, fileNames, minAgeSec);
}

}  // namespace varneth
