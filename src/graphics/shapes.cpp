// Lines and ellipse outlines with a square pen, clipped to the picture.
#include "graphics/shapes.h"

#include <algorithm>
#include <cmath>

namespace varneth {
namespace {

int32_t PenOf(int32_t penWidth) { return std::clamp(penWidth, 1, kMaxPenWidth); }

// Pixels x0 to x1 - 1 of row y, clipped.
void Span(Bitmap& target, int64_t y, int64_t x0, int64_t x1, uint32_t colour) {
  if (y < 0 || y >= target.Height()) return;
  x0 = std::max<int64_t>(x0, 0);
  x1 = std::min<int64_t>(x1, target.Width());
  if (x0 >= x1) return;
  uint32_t* row = target.Row(static_cast<int32_t>(y));
  std::fill(row + x0, row + x1, colour);
}

// The pixels whose centres lie inside the ellipse centred at (cx, cy) with radii rx, ry on row y,
// as [from, to); empty when the row misses it.
bool EllipseRow(double cx, double cy, double rx, double ry, int64_t y, int64_t& from, int64_t& to) {
  if (rx <= 0 || ry <= 0) return false;
  double dy = (static_cast<double>(y) + 0.5 - cy) / ry;
  if (dy <= -1 || dy >= 1) return false;
  double half = rx * std::sqrt(1 - dy * dy);
  from = static_cast<int64_t>(std::ceil(cx - half - 0.5));
  to = static_cast<int64_t>(std::floor(cx + half - 0.5)) + 1;
  return from < to;
}

}  // namespace

void DrawLine(Bitmap& target, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t penWidth,
              uint32_t colour) {
  // Within +-kMaxCoordinate the products below fit 64 bits.
  x0 = ClampCoordinate(x0), y0 = ClampCoordinate(y0);
  x1 = ClampCoordinate(x1), y1 = ClampCoordinate(y1);
  int64_t pen = PenOf(penWidth);
  int64_t back = (pen - 1) / 2;  // pixels of the pen before the point
  int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0;
  bool alongX = std::llabs(dx) >= std::llabs(dy);
  int64_t major = alongX ? dx : dy, minor = alongX ? dy : dx;
  int64_t start = alongX ? x0 : y0, across = alongX ? y0 : x0;
  int64_t n = std::llabs(major);
  if (n == 0) return;
  int64_t dir = major > 0 ? 1 : -1;
  // Only the steps whose point lies on the picture along the main direction are walked, so a
  // line from far outside costs no more than one across it.
  int64_t limit = alongX ? target.Width() : target.Height();
  int64_t k0 = 0, k1 = n;
  if (dir > 0) {
    k0 = std::max<int64_t>(k0, -start);
    k1 = std::min<int64_t>(k1, limit - start);
  } else {
    k0 = std::max<int64_t>(k0, start - (limit - 1));
    k1 = std::min<int64_t>(k1, start + 1);
  }
  for (int64_t k = k0; k < k1; ++k) {
    int64_t p = start + dir * k;
    // The across coordinate rounded to the nearest pixel, halves away from the start.
    int64_t offset = (2 * k * minor + (minor >= 0 ? n : -n)) / (2 * n);
    int64_t q = across + offset;
    if (alongX) {
      for (int64_t i = 0; i < pen; ++i) Span(target, q - back + i, p, p + 1, colour);
    } else {
      Span(target, p, q - back, q - back + pen, colour);
    }
  }
}

void DrawEllipseOutline(Bitmap& target, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                        int32_t penWidth, uint32_t colour) {
  double pen = PenOf(penWidth);
  int64_t left = std::min(x0, x1), right = std::max(x0, x1);
  int64_t top = std::min(y0, y1), bottom = std::max(y0, y1);
  if (left == right || top == bottom) return;
  double cx = (static_cast<double>(left) + static_cast<double>(right)) / 2;
  double cy = (static_cast<double>(top) + static_cast<double>(bottom)) / 2;
  double rx = static_cast<double>(right - left) / 2, ry = static_cast<double>(bottom - top) / 2;
  int64_t firstRow = std::max<int64_t>(top, 0),
          lastRow = std::min<int64_t>(bottom, target.Height());
  for (int64_t y = firstRow; y < lastRow; ++y) {
    int64_t from = 0, to = 0, innerFrom = 0, innerTo = 0;
    if (!EllipseRow(cx, cy, rx, ry, y, from, to)) continue;
    if (!EllipseRow(cx, cy, rx - pen, ry - pen, y, innerFrom, innerTo)) {
      Span(target, y, from, to, colour);
      continue;
    }
    Span(target, y, from, innerFrom, colour);
    Span(target, y, innerTo, to, colour);
  }
}

}  // namespace varneth
