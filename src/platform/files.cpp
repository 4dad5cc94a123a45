// Game files on disk: case-forgiving lookup, line lists, safe writing in two halves, and the
// player's data folder.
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

#include "platform/file_paths.h"
#include "platform/text_case.h"

namespace varneth {
namespace {

// What a write adds to the target's name for its temporary file, before the six characters that
// mkstemp makes unique.
constexpr char kTempSuffix[] = ".tmp-";
constexpr size_t kTempUniqueChars = 6;

// True when `name` is `target`, in any case, followed by the temporary suffix and six letters or
// digits, as mkstemp makes them.
bool IsTempFileOf(std::string_view name, std::string_view target) {
  // sizeof counts the closing NUL, so the suffix is 5 characters; for target "save.dat" a
  // temporary name has 8 + 5 + 6 = 19 characters, such as "SAVE.DAT.tmp-a1B2c3".
  const size_t suffix = sizeof kTempSuffix - 1;
  if (name.size() != target.size() + suffix + kTempUniqueChars) return false;
  if (!EqualsFolded(name.substr(0, target.size()), target)) return false;
  // Only the target part is compared without regard to case; the suffix must match exactly, as
  // StageAt writes it.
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
  // The first folded match wins; when two entries differ only in case, the order readdir gives
  // decides which one is used.
  while (dirent* e = ::readdir(d)) {
    if (EqualsFolded(e->d_name, name)) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

// The data folder the player set; empty: the one the environment names. Set once at start,
// before any game is loaded.
std::string& PlayerDataFolder() {
  static std::string folder;
  return folder;
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path.empty() ? "." : path;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // A short write is not an error: the loop writes what is left, and EINTR retries the call.
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

namespace file_paths {

std::optional<std::string> RealPath(const std::string& given) {
  std::string path = WithoutTrailingSlashes(given);
  char buffer[PATH_MAX];
  // realpath succeeds only for paths that exist, so a new file falls through to the folder lookup
  // below.
  if (::realpath(path.c_str(), buffer)) return std::string(buffer);
  struct stat st;
  // Only a missing last entry is resolved through its folder: any other error, or an entry lstat
  // still sees (a dangling or looping link), gives nothing.
  if (errno != ENOENT || ::lstat(path.c_str(), &st) == 0) return std::nullopt;
  size_t slash = path.rfind('/');
  // "a/b/new.txt" gives folder "a/b" and name "new.txt"; "/x" gives "/"; "x" gives ".".
  std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  if (last == "." || last == "..") return std::nullopt;
  // The folder is resolved the same way, so several missing levels resolve as long as each is
  // simply absent.
  std::optional<std::string> folder = RealPath(parent);
  if (!folder) return std::nullopt;
  // The root's real path is "/" already, so it is dropped to avoid "//new.txt".
  return (*folder == "/" ? std::string() : *folder) + "/" + last;
}

std::string RealFolder(const std::string& folder) {
  return RealPath(folder).value_or(WithoutTrailingSlashes(folder));
}

bool Within(const std::string& path, const std::string& folder) {
  // Otherwise the prefix must end at a separator, so "/games2" is not within "/games".
  if (folder == "/") return true;
  return path.compare(0, folder.size(), folder) == 0 &&
         (path.size() == folder.size() || path[folder.size()] == '/');
}

std::string DataFolderFromEnvironment() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // Only absolute values count; an empty or relative variable is skipped.
  if (data && data[0] == '/') return std::string(data) + "/varneth";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share/varneth";
  return {};
}

bool ReadRegularFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  // fstat checks the opened descriptor, so the file examined is the one read; folders and devices
  // are refused.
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
      // A read error leaves `bytes` empty rather than partly filled.
      bytes.clear();
      return false;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

std::optional<StagedFile> StageAt(const std::string& target, std::string_view bytes) {
  std::string temp = target + kTempSuffix + "XXXXXX";
  // mkstemp creates the file and replaces the six X's in `temp` itself, so `temp` ends up holding
  // the real name.
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return std::nullopt;
  bool ok = WriteAll(fd, bytes);
  // The descriptor is closed even after a failed write; a failing close also fails the staging.
  ok = (::close(fd) == 0) && ok;
  // mkstemp makes the file readable only by its owner; it gets ordinary 0644 permissions before it
  // replaces the target, and a failed chmod is ignored.
  if (ok) ::fchmodat(AT_FDCWD, temp.c_str(), 0644, 0);
  if (!ok) {
    ::unlink(temp.c_str());
    return std::nullopt;
  }
  return StagedFile{std::move(temp), target};
}

bool AppendLineAt(const std::string& target, std::string_view line) {
  int fd = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::string out(line);
  out += "\r\n";
  bool ok = WriteAll(fd, out);
  return (::close(fd) == 0) && ok;
}

}  // namespace file_paths

std::string ResolveGameFile(std::string_view path) {
  std::string exact(path);
  // The exact path, when it exists or is empty, is returned without reading any folder.
  if (exact.empty() || PathExists(exact)) return exact;
  // Walk the components, keeping those that exist and folding the case of those that do not.
  std::string resolved;
  size_t pos = 0;
  // An absolute path keeps its leading "/"; `resolved` is then either empty or ends in "/", so
  // each part can be appended directly.
  if (path.front() == '/') {
    resolved = "/";
    pos = 1;
  }
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view part = path.substr(pos, slash - pos);
    pos = slash + 1;
    // Empty parts from "//" or a trailing "/" are skipped.
    if (part.empty()) continue;
    std::string candidate = resolved + std::string(part);
    if (!PathExists(candidate)) {
      std::string folded = FindFolded(resolved, part);
      // A part that matches nothing returns the original path unchanged.
      if (folded.empty()) return exact;
      candidate = resolved + folded;
    }
    resolved = candidate;
    // "Data/SAVE.txt" with folder "data" holding "save.txt" resolves "Data" to "data/", then
    // "SAVE.txt" to "data/save.txt".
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
    // Only a whole ".." component fails; "..a" and "a.." pass, and so does an empty name.
    if (name.substr(start, slash - start) == "..") return false;
    start = slash + 1;
  }
  return true;
}

void SetDataFolder(std::string_view folder) {
  std::string& data = PlayerDataFolder();
  // A folder containing a NUL is dropped, so the environment's folder is used instead.
  data = folder.find('\0') == std::string_view::npos ? std::string(folder) : std::string();
  while (data.size() > 1 && data.back() == '/') data.pop_back();
}

std::string DataFolder() {
  const std::string& data = PlayerDataFolder();
  return data.empty() ? file_paths::DataFolderFromEnvironment() : data;
}

std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c != '\r' && c != '\n') continue;
    lines.emplace_back(bytes.substr(start, i - start));
    // CR LF counts as one line end, while each lone CR or LF ends a line: "a\r\rb" gives "a", "",
    // "b".
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
  return lines;
}

std::string JoinGameLines(const std::vector<std::string>& lines) {
  std::string out;
  size_t size = 0;
  // Every line takes two more bytes for its CR LF, so the string is allocated once.
  for (const auto& l : lines) size += l.size() + 2;
  out.reserve(size);
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

bool CommitStagedFile(const StagedFile& staged) {
  // The temporary file lies beside its target, in the same folder, so rename replaces the target
  // in one step.
  if (::rename(staged.temp.c_str(), staged.target.c_str()) == 0) return true;
  ::unlink(staged.temp.c_str());
  return false;
}

void DiscardStagedFile(const StagedFile& staged) { ::unlink(staged.temp.c_str()); }

int RemoveLeftoverTempFiles(std::string_view folder, const std::vector<std::string>& fileNames,
                            int64_t minAgeSec) {
  const std::string dir = folder.empty() ? std::string(".") : std::string(folder);
  int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return 0;
  DIR* d = ::fdopendir(dirFd);
  if (!d) {
    ::close(dirFd);
    return 0;
  }
  const time_t now = ::time(nullptr);
  int removed = 0;
  while (dirent* e = ::readdir(d)) {
    std::string_view name = e->d_name;
    bool ours = false;
    for (const std::string& target : fileNames) ours = ours || IsTempFileOf(name, target);
    if (!ours) continue;
    // Only a regular file, never what a link points to, and only one nobody is still writing.
    struct stat st;
    // AT_SYMLINK_NOFOLLOW leaves a link named like a temporary file, and whatever it points to,
    // untouched.
    if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      continue;
    // Age is counted in whole seconds from the last modification; a modification time in the
    // future gives a negative age, so that file is kept.
    if (now - st.st_mtime < minAgeSec) continue;
    // Removing through the open folder descriptor acts on the same folder that was read.
    if (::unlinkat(dirFd, e->d_name, 0) == 0) ++removed;
  }
  ::closedir(d);
  return removed;
}

}  // namespace varneth
