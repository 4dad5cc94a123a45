// Game files on disk: case-forgiving lookup, the game folder they must stay in, line-list reading
// and safe writing.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/text_case.h"

namespace varneth {
namespace {

// What WriteGameFile adds to the target's name for its temporary file, before the six characters
// that mkstemp makes unique.
constexpr char kTempSuffix[] = ".tmp-";
constexpr size_t kTempUniqueChars = 6;

// True when `name` is `target`, in any case, followed by the temporary suffix and six letters or
// digits, as mkstemp makes them.
bool IsTempFileOf(std::string_view name, std::string_view target) {
  const size_t suffix = sizeof kTempSuffix - 1;
  if (name.size() != target.size() + suffix + kTempUniqueChars) return false;
  if (!EqualsFolded(name.substr(0, target.size()), target)) return false;
  if (name.substr(target.size(), suffix) != kTempSuffix) return false;
  for (char c : name.substr(target.size() + suffix)) {
    bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) return false;
  }
  return true;
}

bool PathExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The entry of `dir` whose name equals `name` without regard to case, or empty.
std::string FindFolded(const std::string& dir, std::string_view name) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (EqualsFolded(e->d_name, name)) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

// The real folders files may be read and written in; `game` empty sets no bound. Set once per
// game load, from one thread.
struct AllowedFolders {
  std::string game;
  std::vector<std::string> player;
  // Where the writes into `game` go when it is read-only, without a trailing "/"; empty: none.
  std::string saves;
  // The data folder the player set; empty: the one the environment names.
  std::string data;
  // The games and saves folders of the data folder: the player's own folders above take no
  // file of them, so that no game reaches another game's files or saved state.
  std::vector<std::string> otherGames;
};

AllowedFolders& Allowed() {
  static AllowedFolders folders;
  return folders;
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path.empty() ? "." : path;
}

// The real path of `path`; a path that does not exist yet gets the real path of its folder and
// its own last name. Nothing for a dangling or looping link, or a folder that cannot be read.
std::optional<std::string> RealPath(const std::string& given) {
  std::string path = WithoutTrailingSlashes(given);
  char buffer[PATH_MAX];
  if (::realpath(path.c_str(), buffer)) return std::string(buffer);
  struct stat st;
  if (errno != ENOENT || ::lstat(path.c_str(), &st) == 0) return std::nullopt;
  size_t slash = path.rfind('/');
  std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  if (last == "." || last == "..") return std::nullopt;
  std::optional<std::string> folder = RealPath(parent);
  if (!folder) return std::nullopt;
  return (*folder == "/" ? std::string() : *folder) + "/" + last;
}

// The real path of a folder that may not exist yet, for comparisons.
std::string RealFolder(const std::string& folder) {
  return RealPath(folder).value_or(WithoutTrailingSlashes(folder));
}

bool Within(const std::string& path, const std::string& folder) {
  if (folder == "/") return true;
  return path.compare(0, folder.size(), folder) == 0 &&
         (path.size() == folder.size() || path[folder.size()] == '/');
}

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

// $XDG_DATA_HOME/varneth, or ~/.local/share/varneth; empty without either.
std::string DataFolderFromEnvironment() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return std::string(data) + "/varneth";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share/varneth";
  return {};
}

void ExcludeOtherGames(AllowedFolders& allowed) {
  allowed.otherGames.clear();
  for (std::string data : {DataFolderFromEnvironment(), allowed.data}) {
    if (data.empty()) continue;
    data = RealFolder(data);
    allowed.otherGames.push_back(data + "/games");
    allowed.otherGames.push_back(data + "/saves");
  }
}

bool IsScriptName(std::string_view path) {
  if (path.size() < 4) return false;
  std::string_view ext = path.substr(path.size() - 4);
  return EqualsFolded(ext, ".scp") || EqualsFolded(ext, ".scx");
}

// The place in the saves folder of a real path inside the read-only game folder; nothing when no
// saves folder is in use or the path lies elsewhere.
std::optional<std::string> InSavesFolder(const std::string& real) {
  const AllowedFolders& allowed = Allowed();
  if (allowed.saves.empty() || !Within(real, allowed.game)) return std::nullopt;
  // A saves folder that lies inside the game folder (a game played from the home folder) is
  // where its files already are.
  if (Within(real, allowed.saves)) return std::nullopt;
  std::string below = allowed.game == "/" ? real.substr(1) : real.substr(allowed.game.size());
  if (!below.empty() && below.front() == '/') below.erase(0, 1);
  return below.empty() ? allowed.saves : allowed.saves + "/" + below;
}

// Where a game file is read from: its copy in the saves folder when there is one (found without
// regard to case, as in the game folder), else the file itself.
std::string ReadablePath(const std::string& real) {
  if (IsScriptName(real)) return real;
  std::optional<std::string> saved = InSavesFolder(real);
  if (!saved) return real;
  std::string found = ResolveGameFile(*saved);
  struct stat st;
  return ::stat(found.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? found : real;
}

// Makes every missing folder of `path` up to and including it, private to the user.
bool MakeFolders(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) return false;
  return std::filesystem::is_directory(path, ec);
}

// Where a game file is written: into the saves folder when the game folder is read-only (its
// folders made as needed), else the file itself. Nothing when the folders cannot be made.
std::optional<std::string> WritablePath(const std::string& real) {
  std::optional<std::string> saved = InSavesFolder(real);
  if (!saved) return real;
  std::string existing = ResolveGameFile(*saved);
  size_t slash = existing.rfind('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(existing.substr(0, slash)))
    return std::nullopt;
  return existing;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  size_t size = 0;
  for (const auto& l : lines) size += l.size() + 2;
  out.reserve(size);
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

}  // namespace

std::string ResolveGameFile(std::string_view path) {
  std::string exact(path);
  if (exact.empty() || PathExists(exact)) return exact;
  // Walk the components, keeping those that exist and folding the case of those that do not.
  std::string resolved;
  size_t pos = 0;
  if (path.front() == '/') {
    resolved = "/";
    pos = 1;
  }
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view part = path.substr(pos, slash - pos);
    pos = slash + 1;
    if (part.empty()) continue;
    std::string candidate = resolved + std::string(part);
    if (!PathExists(candidate)) {
      std::string folded = FindFolded(resolved, part);
      if (folded.empty()) return exact;
      candidate = resolved + folded;
    }
    resolved = candidate;
    if (slash < path.size()) resolved += '/';
  }
  return resolved;
}

bool StaysInsideFolder(std::string_view name) {
  if (!name.empty() && name.front() == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    if (slash == std::string_view::npos) slash = name.size();
    if (name.substr(start, slash - start) == "..") return false;
    start = slash + 1;
  }
  return true;
}

void SetGameFolder(std::string_view folder) {
  AllowedFolders& allowed = Allowed();
  std::string data = allowed.data;
  allowed = AllowedFolders{};
  allowed.data = data;
  if (folder.empty() || folder.find('\0') != std::string_view::npos) return;
  allowed.game = RealFolder(std::string(folder));
  allowed.player = PlayerFolders();
  if (!data.empty()) allowed.player.push_back(RealFolder(data));
  ExcludeOtherGames(allowed);
}

void SetDataFolder(std::string_view folder) {
  AllowedFolders& allowed = Allowed();
  allowed.data = folder.find('\0') == std::string_view::npos ? std::string(folder) : std::string();
  while (allowed.data.size() > 1 && allowed.data.back() == '/') allowed.data.pop_back();
  if (!allowed.game.empty() && !allowed.data.empty())
    allowed.player.push_back(RealFolder(allowed.data));
  ExcludeOtherGames(allowed);
}

std::string DataFolder() {
  const AllowedFolders& allowed = Allowed();
  return allowed.data.empty() ? DataFolderFromEnvironment() : allowed.data;
}

std::string UseSavesFolderIfReadOnly(std::string_view gameName) {
  AllowedFolders& allowed = Allowed();
  allowed.saves.clear();
  if (allowed.game.empty() || ::access(allowed.game.c_str(), W_OK) == 0) return {};
  const std::string data = DataFolder();
  if (data.empty()) return {};
  // The name comes from a settings file's name; one that could climb out of the saves folder
  // gets a plain one.
  std::string name(gameName);
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos)
    name = "game";
  allowed.saves = RealFolder(data) + "/saves/" + name;
  return allowed.saves + "/";
}

std::optional<std::string> InsideGameFolder(std::string_view path) {
  // A NUL would cut the name where the system reads it, naming some other file.
  if (path.find('\0') != std::string_view::npos) return std::nullopt;
  const AllowedFolders& allowed = Allowed();
  if (allowed.game.empty()) return ResolveGameFile(path);
  std::optional<std::string> real = RealPath(ResolveGameFile(path));
  if (!real) return std::nullopt;
  if (Within(*real, allowed.game)) return real;
  for (const std::string& folder : allowed.otherGames)
    if (Within(*real, folder)) return std::nullopt;
  for (const std::string& folder : allowed.player)
    if (Within(*real, folder)) return real;
  return std::nullopt;
}

std::optional<std::string> GameFileIn(std::string_view folder, std::string_view name) {
  if (!StaysInsideFolder(name)) return std::nullopt;
  return InsideGameFolder(std::string(folder) + std::string(name));
}

bool GameFileExists(std::string_view path) {
  std::optional<std::string> real = InsideGameFolder(path);
  struct stat st;
  return real && ::stat(ReadablePath(*real).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c != '\r' && c != '\n') continue;
    lines.emplace_back(bytes.substr(start, i - start));
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
  return lines;
}

bool ReadGameFile(std::string_view path, std::string& bytes) {
  bytes.clear();
  std::optional<std::string> resolved = InsideGameFolder(path);
  if (!resolved) return false;
  int fd = ::open(ReadablePath(*resolved).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      bytes.clear();
      return false;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

bool ReadGameLines(std::string_view path, std::vector<std::string>& lines) {
  std::string bytes;
  if (!ReadGameFile(path, bytes)) {
    lines.clear();
    return false;
  }
  lines = SplitLines(bytes);
  return true;
}

std::optional<StagedFile> StageGameFile(std::string_view path, std::string_view bytes) {
  // An existing file keeps its spelling, so a save never leaves two files that differ in case.
  std::optional<std::string> inside = InsideGameFolder(path);
  std::optional<std::string> target = inside ? WritablePath(*inside) : std::nullopt;
  if (!target) return std::nullopt;
  std::string temp = *target + kTempSuffix + "XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return std::nullopt;
  bool ok = WriteAll(fd, bytes);
  ok = (::close(fd) == 0) && ok;
  if (ok) ::fchmodat(AT_FDCWD, temp.c_str(), 0644, 0);
  if (!ok) {
    ::unlink(temp.c_str());
    return std::nullopt;
  }
  return StagedFile{std::move(temp), std::move(*target)};
}

bool CommitStagedFile(const StagedFile& staged) {
  if (::rename(staged.temp.c_str(), staged.target.c_str()) == 0) return true;
  ::unlink(staged.temp.c_str());
  return false;
}

void DiscardStagedFile(const StagedFile& staged) { ::unlink(staged.temp.c_str()); }

bool WriteGameFile(std::string_view path, std::string_view bytes) {
  std::optional<StagedFile> staged = StageGameFile(path, bytes);
  return staged && CommitStagedFile(*staged);
}

std::string JoinGameLines(const std::vector<std::string>& lines) { return JoinLines(lines); }

bool WriteGameLines(std::string_view path, const std::vector<std::string>& lines) {
  return WriteGameFile(path, JoinLines(lines));
}

bool AppendGameLine(std::string_view path, std::string_view line) {
  std::optional<std::string> inside = InsideGameFolder(path);
  std::optional<std::string> target = inside ? WritablePath(*inside) : std::nullopt;
  if (!target) return false;
  int fd = ::open(target->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::string out(line);
  out += "\r\n";
  bool ok = WriteAll(fd, out);
  return (::close(fd) == 0) && ok;
}

bool RemoveGameFile(std::string_view path) {
  std::optional<std::string> inside = InsideGameFolder(path);
  if (!inside) return false;
  return ::unlink(ReadablePath(*inside).c_str()) == 0;
}

int RemoveLeftoverTempFiles(std::string_view folder, const std::vector<std::string>& fileNames,
                            int64_t minAgeSec) {
  const std::string dir = folder.empty() ? std::string(".") : std::string(folder);
  // A read-only game's saves are written, and so cut short, in the saves folder.
  int removed = 0;
  std::optional<std::string> real = RealPath(dir);
  if (std::optional<std::string> saved = real ? InSavesFolder(*real) : std::nullopt)
    removed += RemoveLeftoverTempFiles(*saved, fileNames, minAgeSec);
  int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return 0;
  DIR* d = ::fdopendir(dirFd);
  if (!d) {
    ::close(dirFd);
    return 0;
  }
  const time_t now = ::time(nullptr);
  while (dirent* e = ::readdir(d)) {
    std::string_view name = e->d_name;
    bool ours = false;
    for (const std::string& target : fileNames) ours = ours || IsTempFileOf(name, target);
    if (!ours) continue;
    // Only a regular file, never what a link points to, and only one nobody is still writing.
    struct stat st;
    if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      continue;
    if (now - st.st_mtime < minAgeSec) continue;
    if (::unlinkat(dirFd, e->d_name, 0) == 0) ++removed;
  }
  ::closedir(d);
  return removed;
}

}  // namespace varneth
