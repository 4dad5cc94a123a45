// The game's set-up as a file of its own, so that a save slot carries it into a later session.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "present/screen/scene_setup.h"

namespace varneth {

// The most a set-up file may hold: its text lines, and the map and the marker at the largest
// size a picture can have.
inline constexpr int64_t kMaxSceneSetUpBytes = (int64_t{1} << 20) + 2 * kMaxPicturePixels * 4;

// The set-up as bytes: a first line naming the format, one "name value" line per field (texts
// percent-encoded, colours as eight hexadecimal digits), "end", and then the map's and the
// marker's pixels, four bytes each (A, R, G, B), row after row.
std::string WriteSceneSetUp(const SceneSetUp& setUp);

// The set-up that `bytes` hold, read as data from anyone: every number is kept to what the game's
// own commands can set, a map file name that could leave the picture folder is dropped, and a
// picture whose pixels are not all there is left out. What the bytes do not hold, or hold
// wrongly, is taken from `base`. Nothing when the bytes are no set-up at all.
std::shared_ptr<const SceneSetUp> ReadSceneSetUp(std::string_view bytes, const SceneSetUp& base);

}  // namespace varneth
