// Effects on the pixels already in a picture: the grey and colour-clamp filters, the negative,
// mirroring, scrolling a rectangle, rotating rows and keyed copies. Every rectangle is clipped to
// its picture first, so no number from a game sizes an allocation or a loop beyond it.
#pragma once

#include <cstdint>
#include <string_view>

#include "graphics/bitmap.h"
#include "graphics/drawing.h"

namespace varneth {

// The part of the rectangle (x, y, width, height) inside `picture`; a width or height of 0
// reaches the picture's right or bottom edge. Negative sizes give an empty rectangle.
Rect ClipFilterRect(const Bitmap& picture, int64_t x, int64_t y, int64_t width, int64_t height);

// A filter colour: six (or up to eight) hexadecimal digits read as one number, RRGGBB. Eight
// digits with the top bit set read as a negative number. Anything that is not hexadecimal is 0.
int64_t FilterColourOf(std::string_view text);

// The grey filter (colour 0) or the colour clamp (colour above 0) on `rect` of `picture`; a
// negative colour changes nothing. Grey: v = round-half-even(0.3 r + 0.59 g + 0.11 b) + intensity,
// kept within 0..255 on the side the intensity pushes; r, g and b all become v. Clamp: each
// channel is capped at its limit L from the colour and, with an intensity a > 0, raised to at
// least L - a. Filtered pixels become opaque.
void ApplyColorFilter(Bitmap& picture, int64_t colour, int32_t intensity, Rect rect);

// The system's negative on `rect`: each channel c becomes c + 128 below 128, 256 - c from 128 on.
void ApplyNegative(Bitmap& picture, Rect rect);

enum class FlipDirection { kHorizontal, kVertical };
void FlipPicture(Bitmap& picture, FlipDirection direction);

enum class ScrollDirection { kUp, kDown, kLeft, kRight };
// Moves the rectangle (x, y, width, height) by `step` pixels towards `direction`, filling the
// strip left behind with `fill`. With `rotate`, scrolling up brings the strip that leaves at the
// top back in at the bottom. Copies and fills are clipped to the picture.
void ScrollRect(Bitmap& picture, ScrollDirection direction, Rect rect, int32_t step, uint32_t fill,
                bool rotate);

// Rotates the whole picture down by `rows` rows: the bottom rows come back in at the top. Any
// number of rows is taken modulo the height.
void RotateRowsDown(Bitmap& picture, int64_t rows);

// Copies `source` unscaled at (x, y) of `target`, clipped, leaving out the pixels of colour `key`
// (compared without alpha).
void DrawPictureKeyed(const Bitmap& source, Bitmap& target, int32_t x, int32_t y, uint32_t key);

}  // namespace varneth
