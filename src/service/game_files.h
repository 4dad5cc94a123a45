// The game files that the service hands out, read from one folder laid out as <game>/<name>.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varneth::service {

// A name that stays inside its folder: not empty, not "." or "..", not hidden (a leading "."),
// without separators, drive colons or control characters, and at most 255 bytes.
bool IsPlainName(std::string_view name);

class GameFiles {
 public:
  // Files larger than this are not served: the player refuses them anyway.
  static constexpr std::uintmax_t kMaxFileSize = std::uintmax_t{16} << 20;

  // An empty folder serves nothing.
  explicit GameFiles(std::string folder);

  // The plain names of the game's regular files, sorted; nothing when the game has no folder.
  std::optional<std::vector<std::string>> List(std::string_view game) const;
  // The local date of the file's last change as "yyyy-mm-dd".
  std::optional<std::string> Date(std::string_view game, std::string_view name) const;
  // The real path of a file to serve (the server streams it), when it is not over the size cap.
  std::optional<std::string> Path(std::string_view game, std::string_view name) const;

 private:
  // The real path of the game's folder, when the name is plain and that real path lies inside
  // the folder's (a link to elsewhere serves nothing).
  std::optional<std::string> GameFolder(std::string_view game) const;
  // The file's real path when both names are plain and it is a regular file directly in the
  // game's folder.
  std::optional<std::string> Find(std::string_view game, std::string_view name) const;

  std::string folder_;  // its real path, or empty
};

}  // namespace varneth::service
