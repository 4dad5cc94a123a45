// The hook through which the readers of game files fetch them from the online service first, when
// the game keeps its files there.
#pragma once

#include <string>

#include "platform/platform.h"

namespace varneth {

class RemoteFiles {
 public:
  virtual ~RemoteFiles() = default;
  // Fetches the game file `name` (a bare file name with its extension) into the game's folders
  // when the service has it; true when a copy was saved. Failures leave the local file as it was.
  virtual bool Fetch(const std::string& name) = 0;
};

// The readers call this just before they read a game file; nothing happens while the game does
// not keep its files on the service.
inline void FetchBeforeRead(Platform& platform, const std::string& name) {
  if (platform.remoteFiles) platform.remoteFiles->Fetch(name);
}

}  // namespace varneth
