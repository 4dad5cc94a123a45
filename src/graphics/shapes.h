// Lines and ellipse outlines with a square pen, clipped to the picture, for the drawing commands
// of the screens and the arcade.
#pragma once

#include <cstdint>

#include "graphics/bitmap.h"

namespace varneth {

// The widest pen a drawing takes; wider pens from a game are cut down to it.
inline constexpr int32_t kMaxPenWidth = 1024;

// A line from (x0, y0) towards (x1, y1), the end point left out as the screens' pens do. Each
// point of the line is a span of `penWidth` pixels across its main direction, centred on it. A
// zero-length line draws nothing.
void DrawLine(Bitmap& target, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t penWidth,
              uint32_t colour);

// The outline of the ellipse inscribed in the rectangle from (x0, y0) to (x1, y1), right and
// bottom edges left out (corners in any order), `penWidth` pixels thick on the inside. The
// interior is not touched.
void DrawEllipseOutline(Bitmap& target, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                        int32_t penWidth, uint32_t colour);

}  // namespace varneth
