// What the machine says about a path without opening it, through stat() and statvfs().
#include "platform/file_status.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <climits>
#include <cstdlib>
#include <ctime>

namespace varneth {
namespace {

// Seconds are widened to 64 bits before multiplying, so the product cannot overflow a 32-bit
// time_t; 2 s and 5 ns give 2000000005.
int64_t Nanoseconds(const timespec& t) { return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

}  // namespace

FileStatus StatusOf(const std::string& path) {
  FileStatus status;
  struct stat st;
  // stat follows symbolic links, so a dangling link reads as nothing there; any failure returns
  // the all-false default status.
  if (::stat(path.c_str(), &st) != 0) return status;
  status.exists = true;
  status.isFile = S_ISREG(st.st_mode);
  status.isFolder = S_ISDIR(st.st_mode);
  status.device = st.st_dev;
  status.inode = st.st_ino;
  status.size = st.st_size;
  status.modifiedNs = Nanoseconds(st.st_mtim);
  status.changedNs = Nanoseconds(st.st_ctim);
  return status;
}

uint64_t FileSystemId(const std::string& path) {
  struct statvfs fs;
  // An empty path asks about the working folder; a failure gives 0, the value that means unknown.
  if (::statvfs(path.empty() ? "." : path.c_str(), &fs) != 0) return 0;
  return fs.f_fsid;
}

std::string AbsoluteFolder(const std::string& folder) {
  char resolved[PATH_MAX];
  std::string path = folder.empty() ? "." : folder;
  // realpath fails for a folder that does not exist; the path is then kept as given, so "games"
  // becomes "games/".
  std::string abs = ::realpath(path.c_str(), resolved) ? resolved : path;
  if (abs.empty() || abs.back() != '/') abs += '/';
  return abs;
}

int64_t FileClockNs() {
  timespec t;
  ::clock_gettime(CLOCK_REALTIME, &t);
  return Nanoseconds(t);
}

}  // namespace varneth
