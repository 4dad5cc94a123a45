// Game files on disk: case-forgiving lookup, line-list reading and safe writing.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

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

bool GameFileExists(std::string_view path) {
  struct stat st;
  return ::stat(ResolveGameFile(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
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
  std::string resolved = ResolveGameFile(path);
  int fd = ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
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

bool WriteGameFile(std::string_view path, std::string_view bytes) {
  // An existing file keeps its spelling, so a save never leaves two files that differ in case.
  std::string target = ResolveGameFile(path);
  std::string temp = target + kTempSuffix + "XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes);
  ok = (::close(fd) == 0) && ok;
  if (ok) ::fchmodat(AT_FDCWD, temp.c_str(), 0644, 0);
  if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

bool WriteGameLines(std::string_view path, const std::vector<std::string>& lines) {
  return WriteGameFile(path, JoinLines(lines));
}

bool AppendGameLine(std::string_view path, std::string_view line) {
  std::string target = ResolveGameFile(path);
  int fd = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::string out(line);
  out += "\r\n";
  bool ok = WriteAll(fd, out);
  return (::close(fd) == 0) && ok;
}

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
    if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      continue;
    if (now - st.st_mtime < minAgeSec) continue;
    if (::unlinkat(dirFd, e->d_name, 0) == 0) ++removed;
  }
  ::closedir(d);
  return removed;
}

}  // namespace varneth
