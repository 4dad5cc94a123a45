// LoadPicture: the one way a picture name becomes the contents of a picture.
#pragma once

#include <optional>
#include <string>

#include "graphics/bitmap.h"
#include "graphics/picture_cache.h"
#include "platform/game_sandbox.h"

namespace varneth {

// Why a picture could not be loaded, in the words the player shows: the caller decides whether
// it ends the run, goes to a dialog or is ignored.
struct PictureError {
  std::string message;
};

// Loads the picture `name` of the folder `pictureDir` (which ends with "/"; the name is appended
// unchanged, no extension added) into `target`, reading it through the game's sandbox `files`.
//
// An empty name clears the target. Otherwise the path pictureDir + name, found without regard to
// case where needed, is tested for the substrings ".png", ".jpg", ".bmp" and ".gif", in this
// order and case-sensitively; each one present decodes the file as that format into the target,
// so a later match replaces an earlier one. A PNG that cannot be decoded, a missing file
// included, stops there and returns an error naming the file, the target as it was. A JPEG, BMP
// or GIF that cannot be decoded leaves the target as it was, and so does a name without any of
// the four; neither is an error.
//
// A loaded picture is opaque: its alpha is dropped and its colours kept, since pictures mark
// their transparent parts with magenta. Decoded files are kept in `cache`.
[[nodiscard]] std::optional<PictureError> LoadPicture(const GameSandbox& files,
                                                      const std::string& pictureDir,
                                                      const std::string& name, Bitmap& target,
                                                      PictureCache& cache);
// The same with SharedPictureCache().
[[nodiscard]] std::optional<PictureError> LoadPicture(const GameSandbox& files,
                                                      const std::string& pictureDir,
                                                      const std::string& name, Bitmap& target);
// The same, except that a picture no decoder takes is an error whatever its format, and so is a
// name without any of the four marks: for the pictures a player must hear about, such as those
// the settings name. On an error the target is as it was.
[[nodiscard]] std::optional<PictureError> LoadPictureStrictly(const GameSandbox& files,
                                                              const std::string& pictureDir,
                                                              const std::string& name,
                                                              Bitmap& target);

// Pictures that a game keeps on the online service are fetched through this hook just before
// each load; null (the default) while the game keeps its pictures on this machine.
class RemoteFiles;
void SetPictureFetchHook(RemoteFiles* remote);
RemoteFiles* PictureFetchHook();

}  // namespace varneth
