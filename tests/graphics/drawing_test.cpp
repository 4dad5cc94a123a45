// Drawing at coordinates a game chose: rectangles and lines reaching the ends of the int range
// are clipped without their arithmetic wrapping, and a grown picture stays within its limit.
#include "graphics/drawing.h"

#include <gtest/gtest.h>

#include <climits>

namespace varneth {
namespace {

const uint32_t kRed = Rgb(255, 0, 0), kGrey = Rgb(9, 9, 9);

TEST(Drawing, RectanglesAndLinesAtTheEndsOfTheIntRangeAreClipped) {
  Bitmap target(8, 8, kGrey);
  const Rect rects[] = {{INT_MAX - 2, INT_MAX - 2, INT_MAX, INT_MAX},
                        {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                        {INT_MIN + 1, 0, INT_MAX, 4},
                        {0, INT_MAX, 3, INT_MAX}};
  for (const Rect& r : rects) {
    FillRect(target, r, kRed);
    FrameRect(target, r, INT_MAX, kRed);
    StretchPicture(Bitmap(2, 2, kRed), target, r, false);
  }
  EXPECT_EQ(target.Pixel(0, 0), kGrey);  // every one of them lies outside
  HorizontalLine(target, INT_MIN, INT_MAX, 2, 1, kRed);
  EXPECT_EQ(target.Pixel(7, 2), kRed);
  HorizontalLine(target, INT_MAX, INT_MAX - 1, INT_MAX, INT_MAX, kRed);

  // A rectangle far to the left that reaches into the picture stretches the right source column.
  Bitmap source(2, 1, kGrey);
  source.SetPixel(1, 0, kRed);
  Bitmap wide(4, 1, 0);
  StretchPicture(source, wide, {-1'000'000'000, 0, 1'000'000'004, 1}, false);
  EXPECT_EQ(wide.Pixel(3, 0), kRed);
}

TEST(Drawing, APieceReachingOutsideItsSourceDrawsOnlyWhatLiesInside) {
  // A 2 x 2 source: red with one magenta pixel at (1, 0).
  Bitmap source(2, 2, kRed);
  source.SetPixel(1, 0, Rgb(255, 0, 255));
  struct Case {
    Rect from, to;
    bool transparent;
    int red, magenta;  // pixels of each colour on the grey 6 x 6 target afterwards
  };
  const Case cases[] = {
      {{0, 0, 2, 2}, {1, 1, 2, 2}, true, 3, 0},     // one to one, keyed
      {{0, 0, 2, 2}, {1, 1, 2, 2}, false, 3, 1},    // one to one, opaque
      {{1, 0, 4, 4}, {0, 0, 4, 4}, false, 1, 1},    // the piece's right part is outside
      {{2, 0, 2, 2}, {0, 0, 2, 2}, false, 0, 0},    // wholly outside the source
      {{-1, -1, 2, 2}, {4, 4, 2, 2}, false, 1, 0},  // only (0, 0) is inside
      {{0, 0, 2, 2}, {0, 0, 4, 4}, true, 12, 0},    // stretched, keyed
      {{0, 0, 4, 2}, {0, 0, 4, 2}, true, 3, 0},     // wider than the source
      {{0, 0, 4, 4}, {0, 0, 2, 2}, false, 1, 0},    // shrunk: every second pixel
      {{0, 0, INT_MAX, INT_MAX}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.from.left << "," << c.from.width << " -> " << c.to.left << "," << c.to.width);
    Bitmap target(6, 6, kGrey);
    DrawPiece(source, c.from, target, c.to, c.transparent);
    int red = 0, magenta = 0;
    for (int32_t y = 0; y < 6; ++y)
      for (int32_t x = 0; x < 6; ++x) {
        red += target.Pixel(x, y) == kRed;
        magenta += target.Pixel(x, y) == Rgb(255, 0, 255);
      }
    EXPECT_EQ(red, c.red);
    EXPECT_EQ(magenta, c.magenta);
  }
}

}  // namespace
}  // namespace varneth
