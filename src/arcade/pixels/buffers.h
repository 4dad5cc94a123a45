// Whole-buffer work of the arcade: "scroll", "flip", the copies and the swap between
// ArcadeBuffer and ArcadeBackBuffer, and the picture "getfoto" saves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "graphics/bitmap.h"
#include "graphics/drawing.h"
#include "platform/game_sandbox.h"

namespace varneth {

// ScrollArcade: the rectangle moved by `step` towards "up" (also for an empty direction),
// "down", "left" or "right", the uncovered strip filled with `fill`; any other direction moves
// nothing. The rectangle is already scaled; a width or height of 0 becomes the arcade size times
// the scale; a step of 0 becomes Trunc(f + (f div 2) x scale) with f the game font size. Returns
// whether anything moved.
bool ScrollArcade(Bitmap& buffer, std::string_view direction, Rect rect, int64_t step,
                  uint32_t fill, int32_t fontSize, double scale, PictureSize arcadeSize);

// "flip": "horizontal" (also empty), "H" or "hrz" mirror left to right; "vertical", "V" or "vrt"
// top to bottom; others change nothing. Returns whether it mirrored.
bool FlipArcade(Bitmap& buffer, std::string_view direction);

// "copybuffer"/"buftobak" and "baktobuf"/"copybakbuf": without a rectangle the whole of `from`
// drawn at (0, 0) onto `to`; with one (already scaled) that rectangle copied to the same place.
void CopyBufferArea(const Bitmap& from, Bitmap& to, std::optional<Rect> rect);

// "swapbuf": the rectangle (the whole arcade size when none is given) exchanged between the two
// buffers through `scratch` (BufShp), which is left holding the rectangle of `buffer` as it was.
// Buffers of one size swapped whole just trade their pixels.
void SwapBufferAreas(Bitmap& buffer, Bitmap& backBuffer, std::optional<Rect> rect,
                     PictureSize arcadeSize, Bitmap& scratch);

// The file name "getfoto" writes: the register's value with ".jpg" added when it holds none,
// "foto.jpg" without a register, the extension then made ".jpg". Nothing when the name would
// leave the game folder: empty, absolute, with a folder separator, a drive or "..".
std::optional<std::string> ArcadePhotoName(std::optional<std::string_view> registerValue);

// Saves `picture` as a JPEG named `name` in the game folder `gameDir` (ending with "/"), written
// whole or not at all. Returns false when nothing was written: an empty picture, a name outside
// the folder, or a failed write. The arcade reports nothing, so the handler ignores it.
bool SaveArcadePhoto(const GameSandbox& files, const std::string& gameDir, std::string_view name,
                     const Bitmap& picture);

}  // namespace varneth
