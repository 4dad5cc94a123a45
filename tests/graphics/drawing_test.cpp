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

}  // namespace
}  // namespace varneth
