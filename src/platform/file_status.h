// What the machine says about a path without opening it: whether it is a file or a folder, its
// identity and times, the file system that holds it, and the wall clock that file times follow.
#pragma once

#include <cstdint>
#include <string>

namespace varneth {

struct FileStatus {
  bool exists = false;
  bool isFile = false;    // a regular file, once symbolic links are followed
  bool isFolder = false;  // a folder, once symbolic links are followed
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modifiedNs = 0;  // since 1970-01-01 00:00 UTC
  int64_t changedNs = 0;   // the last change of the file or of its entry
};

// The status of `path` as given (no game-folder lookup); `exists` false when there is nothing
// there or it cannot be examined.
FileStatus StatusOf(const std::string& path);

// The identity of the file system that holds `path` ("" is the working folder); 0 when unknown.
uint64_t FileSystemId(const std::string& path);

// The real path of `folder` ("" is the working folder) with a trailing "/"; the path as given
// when it cannot be resolved.
std::string AbsoluteFolder(const std::string& folder);

// The wall clock in nanoseconds since 1970-01-01 00:00 UTC, the clock file times follow.
int64_t FileClockNs();

}  // namespace varneth
