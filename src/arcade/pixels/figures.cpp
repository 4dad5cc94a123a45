// Square pixels, lines, outlines and filled rectangles on the arcade buffer.
#include "arcade/pixels/figures.h"

#include <algorithm>
#include <vector>

#include "arcade/pixels/arcade_numbers.h"
#include "graphics/shapes.h"

namespace varneth {
namespace {

// The distinct picture coordinates Trunc((start + i) x scale) for i = 0 ... n - 1 that lie in
// [0, limit), in order. With a positive scale they rise with i, so only the run of i that lands
// inside is walked; a block far off the picture costs nothing.
std::vector<int32_t> BlockCoordinates(int64_t start, int64_t n, double scale, int32_t limit) {
  std::vector<int32_t> out;
  if (n <= 0 || limit <= 0 || !(scale > 0)) return out;
  // First and last i worth trying, from the inverse of the scaling, widened by one each way.
  int64_t first = std::max<int64_t>(0, static_cast<int64_t>(-static_cast<double>(start)) - 1);
  double lastD = static_cast<double>(limit) / scale - static_cast<double>(start) + 1;
  int64_t last =
      std::min<int64_t>(n - 1, lastD > static_cast<double>(n) ? n : static_cast<int64_t>(lastD));
  for (int64_t i = first; i <= last; ++i) {
    int32_t v = ScaledBy(start + i, scale);
    if (v < 0 || v >= limit) continue;
    if (out.empty() || out.back() != v) out.push_back(v);
  }
  return out;
}

}  // namespace

int32_t ClampArcadePixelSize(int64_t size) {
  return static_cast<int32_t>(std::clamp<int64_t>(size, 0, kMaxArcadePixelSize));
}

int32_t ArcadePenWidth(int32_t pixelSize, double scale) {
  return std::clamp(ScaledBy(pixelSize, scale), 1, kMaxPenWidth);
}

void DrawPixelBlock(Bitmap& buffer, ArcadePen& pen, int64_t x, int64_t y, uint32_t colour,
                    int32_t pixelSize, double scale) {
  x = ClampCoordinate(x);
  y = ClampCoordinate(y);
  const int64_t n = ScaledBy(pixelSize, scale);
  std::vector<int32_t> columns = BlockCoordinates(x, n, scale, buffer.Width());
  std::vector<int32_t> rows = BlockCoordinates(y, n, scale, buffer.Height());
  for (int32_t row : rows) {
    uint32_t* line = buffer.Row(row);
    for (int32_t column : columns) line[column] = colour;
  }
  MoveArcadePen(pen, x, y, scale);
}

void MoveArcadePen(ArcadePen& pen, int64_t x, int64_t y, double scale) {
  pen = {ScaledBy(ClampCoordinate(x), scale), ScaledBy(ClampCoordinate(y), scale)};
}

void ArcadeLineTo(Bitmap& buffer, ArcadePen& pen, int64_t x, int64_t y, uint32_t colour,
                  int32_t pixelSize, double scale) {
  ArcadePen to;
  MoveArcadePen(to, x, y, scale);
  DrawLine(buffer, pen.x, pen.y, to.x, to.y, ArcadePenWidth(pixelSize, scale), colour);
  pen = to;
}

void ArcadeEllipse(Bitmap& buffer, int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t colour,
                   int32_t pixelSize, double scale) {
  DrawEllipseOutline(buffer, ScaledBy(x1, scale), ScaledBy(y1, scale), ScaledBy(x2, scale),
                     ScaledBy(y2, scale), ArcadePenWidth(pixelSize, scale), colour);
}

void ArcadeRectangle(Bitmap& buffer, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                     uint32_t colour, int32_t pixelSize, double scale) {
  FrameRect(
      buffer,
      Between(ScaledBy(x1, scale), ScaledBy(y1, scale), ScaledBy(x2, scale), ScaledBy(y2, scale)),
      ArcadePenWidth(pixelSize, scale), colour);
}

void ArcadePaint(Bitmap& buffer, int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t colour,
                 double scale) {
  FillRect(
      buffer,
      Between(ScaledBy(x1, scale), ScaledBy(y1, scale), ScaledBy(x2, scale), ScaledBy(y2, scale)),
      colour);
}

}  // namespace varneth
