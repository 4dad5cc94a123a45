// Copying, stretching, filling and framing on bitmaps, with magenta as the transparent colour.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/bitmap.h"

namespace varneth {

inline constexpr uint32_t kMagenta = 0xFF00FF;
inline bool IsMagenta(uint32_t argb) { return (argb & 0xFFFFFF) == kMagenta; }

struct Rect {
  int32_t left = 0, top = 0, width = 0, height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Copies `source` unscaled with its top-left corner at (x, y) of `target`, clipped; with
// `transparent`, magenta pixels are left out.
void DrawPicture(const Bitmap& source, Bitmap& target, int32_t x, int32_t y, bool transparent);
// Stretches the whole of `source` over `rect` of `target` (nearest pixel), clipped.
void StretchPicture(const Bitmap& source, Bitmap& target, Rect rect, bool transparent);
// The same with `key` as the transparent colour (compared without alpha), for pictures whose
// transparent colour is their own bottom-left pixel rather than magenta.
void StretchPictureKeyed(const Bitmap& source, Bitmap& target, Rect rect, uint32_t key);
// The colour a picture drawn transparent leaves out when it names none: its bottom-left pixel.
inline uint32_t BottomLeftKey(const Bitmap& picture) {
  return picture.Pixel(0, picture.Height() - 1);
}
// Draws unscaled when `rect` has the source's size, stretched otherwise.
void PlaceInRect(const Bitmap& source, Bitmap& target, Rect rect, bool transparent);
void FillRect(Bitmap& target, Rect rect, uint32_t colour);
// An unfilled rectangle whose pen of `penWidth` pixels lies inside `rect`.
void FrameRect(Bitmap& target, Rect rect, int32_t penWidth, uint32_t colour);
// A horizontal line from x0 to x1 (both included) at y, `penWidth` pixels thick downwards.
void HorizontalLine(Bitmap& target, int32_t x0, int32_t x1, int32_t y, int32_t penWidth,
                    uint32_t colour);
// Gives `target` the new size, keeping the pixels that still fit and filling the rest. The size
// is first cut down to kMaxPicturePixels pixels.
void Resize(Bitmap& target, int32_t width, int32_t height, uint32_t fill);

// Copies the piece `from` of `source` onto `to` of `target`: one to one when the sizes agree,
// stretched (nearest pixel) when they differ; with `transparent`, magenta pixels are left out.
// Only pixels that lie in both pictures are touched: a piece reaching outside the source leaves
// those target pixels as they were, so tile, frame and sprite numbers from a game never read
// beyond their picture.
void DrawPiece(const Bitmap& source, Rect from, Bitmap& target, Rect to, bool transparent);

// The window outline of a backdrop: for every row, the runs of pixels that are not magenta, as
// rectangles one pixel high.
std::vector<Rect> OutlineOf(const Bitmap& backdrop);

}  // namespace varneth
