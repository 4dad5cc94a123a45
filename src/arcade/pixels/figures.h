// The arcade's free drawing on its buffer: square pixels, lines, ellipse and rectangle outlines
// and filled rectangles ("defpixel", "pixel", "moveto", "lineto", "elipse", "rect", "paint").
#pragma once

#include <cstdint>

#include "graphics/bitmap.h"
#include "graphics/drawing.h"

namespace varneth {

// The pen of ArcadeBuffer: its position (set to (0, 0) at the start of every run).
struct ArcadePen {
  int32_t x = 0, y = 0;
};

// The largest ArcadePixelSize: a pixel block wider than any arcade window covers it already, and
// the block is drawn in a loop quadratic in its side.
inline constexpr int32_t kMaxArcadePixelSize = 1024;
// "defpixel": the size from its number (the handler gives 1 for empty or not an integer), cut to
// 0 ... kMaxArcadePixelSize (a size of 0 or below draws nothing, as before).
int32_t ClampArcadePixelSize(int64_t size);

// The pen width of lines and outlines: Trunc(pixel size x scale), at least 1.
int32_t ArcadePenWidth(int32_t pixelSize, double scale);

// DrawPixelBlock: n = Trunc(pixel size x scale); for i, j = 0 ... n - 1 the pixel
// (Trunc((x + i) x scale), Trunc((y + j) x scale)) takes the colour, so a scale above 1 leaves
// gaps as the original did. Only pixels on the buffer are visited. The pen then stands at
// (Trunc(x x scale), Trunc(y x scale)).
void DrawPixelBlock(Bitmap& buffer, ArcadePen& pen, int64_t x, int64_t y, uint32_t colour,
                    int32_t pixelSize, double scale);

// "moveto": the pen to (Trunc(x x scale), Trunc(y x scale)).
void MoveArcadePen(ArcadePen& pen, int64_t x, int64_t y, double scale);

// "lineto": a line from the pen to the scaled point, end point left out, of the pen width; the
// pen then stands there.
void ArcadeLineTo(Bitmap& buffer, ArcadePen& pen, int64_t x, int64_t y, uint32_t colour,
                  int32_t pixelSize, double scale);

// "elipse", "rect", "paint": the corners (x1, y1) and (x2, y2), scaled. The outlines lie inside
// the rectangle, right and bottom edges left out; the interior is not painted. "paint" fills it.
void ArcadeEllipse(Bitmap& buffer, int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t colour,
                   int32_t pixelSize, double scale);
void ArcadeRectangle(Bitmap& buffer, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                     uint32_t colour, int32_t pixelSize, double scale);
void ArcadePaint(Bitmap& buffer, int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t colour,
                 double scale);

}  // namespace varneth
