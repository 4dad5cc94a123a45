// Copying a view window out of a picture: one to one, stretched, partly outside the picture, and
// joined at a panorama's seam.
#include "graphics/view_copy.h"

#include <gtest/gtest.h>

namespace varneth {
namespace {

// A colour that no numbered pixel holds, so it marks target pixels with no source pixel behind
// them.
constexpr uint32_t kOutside = 0xFF123456;

// Pixel (x, y) holds x in red and y in green.
Bitmap Numbered(int32_t width, int32_t height) {
  // Each pixel holds its own coordinates, so a copied value tells which source pixel it came from.
  Bitmap b(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) b.SetPixel(x, y, Rgb(x, y, 0));
  return b;
}

TEST(CopyViewTest, CopiesOneToOneOrStretchedAndMarksWhatLiesOutsideThePicture) {
  const Bitmap source = Numbered(20, 10);
  struct Case {
    const char* name;
    Rect from, to;
    int32_t x, y;
    uint32_t expected;
  } cases[] = {
      {"one to one", {5, 2, 4, 4}, {1, 1, 4, 4}, 1, 1, Rgb(5, 2, 0)},
      {"one to one, last pixel", {5, 2, 4, 4}, {1, 1, 4, 4}, 4, 4, Rgb(8, 5, 0)},
      {"left of the picture", {-2, 0, 4, 4}, {0, 0, 4, 4}, 1, 0, kOutside},
      {"left of the picture, then inside", {-2, 0, 4, 4}, {0, 0, 4, 4}, 2, 0, Rgb(0, 0, 0)},
      {"below the picture", {0, 8, 4, 4}, {0, 0, 4, 4}, 0, 2, kOutside},
      {"doubled", {4, 4, 2, 2}, {0, 0, 4, 4}, 3, 1, Rgb(5, 4, 0)},
      {"halved", {0, 0, 8, 8}, {0, 0, 4, 4}, 3, 3, Rgb(6, 6, 0)},
      {"clipped to the target", {0, 0, 8, 8}, {-4, -4, 8, 8}, 0, 0, Rgb(4, 4, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh black target, so values from earlier cases cannot leak.
    Bitmap target(6, 6, kOpaqueBlack);
    CopyView(source, c.from, target, c.to, kOutside);
    EXPECT_EQ(target.Pixel(c.x, c.y), c.expected);
  }
}

TEST(CopyViewTest, EmptyOrHugeRectanglesDrawNothingOrOnlyWhatFits) {
  const Bitmap source = Numbered(4, 4);
  Bitmap target(4, 4, kOpaqueBlack);
  // Zero source width, negative destination width, and an empty source each leave the target
  // untouched.
  CopyView(source, {0, 0, 0, 4}, target, {0, 0, 4, 4}, kOutside);
  CopyView(source, {0, 0, 4, 4}, target, {0, 0, -4, 4}, kOutside);
  CopyView(Bitmap(), {0, 0, 4, 4}, target, {0, 0, 0, 0}, kOutside);
  EXPECT_EQ(target, Bitmap(4, 4, kOpaqueBlack));
  // The source starts past the picture, so everything it draws is outside. The destination starts
  // far left and is kMaxCoordinate + 2 wide, which covers only x 0 and 1.
  CopyView(source, {kMaxCoordinate, 0, kMaxCoordinate, kMaxCoordinate}, target,
           {-kMaxCoordinate, 0, kMaxCoordinate + 2, kMaxCoordinate}, kOutside);
  EXPECT_EQ(target.Pixel(1, 1), kOutside);
  EXPECT_EQ(target.Pixel(2, 1), kOpaqueBlack);  // the destination ends at x 2
}

TEST(CopyPanoramaViewTest, AViewPastTheRightEdgeJoinsTheStart) {
  const Bitmap panorama = Numbered(10, 2);
  Bitmap target(4, 2, kOpaqueBlack);
  // The view ends exactly at x 10, so nothing wraps and the call returns false. Starting at 8, it
  // reads columns 8, 9, 0 and 1 and returns true.
  EXPECT_FALSE(CopyPanoramaView(panorama, {6, 0, 4, 2}, target, {0, 0, 4, 2}, kOutside));
  EXPECT_EQ(target.Pixel(3, 1), Rgb(9, 1, 0));
  EXPECT_TRUE(CopyPanoramaView(panorama, {8, 0, 4, 2}, target, {0, 0, 4, 2}, kOutside));
  EXPECT_EQ(target.Pixel(0, 0), Rgb(8, 0, 0));
  EXPECT_EQ(target.Pixel(1, 0), Rgb(9, 0, 0));
  EXPECT_EQ(target.Pixel(2, 0), Rgb(0, 0, 0));
  EXPECT_EQ(target.Pixel(3, 1), Rgb(1, 1, 0));
  // A panorama narrower than the view leaves what it cannot fill outside.
  const Bitmap narrow = Numbered(2, 2);
  // Trace: target columns read source 1, then wrap to 0 and 1. The fourth column, past the
  // panorama's second pass, gets kOutside.
  EXPECT_TRUE(CopyPanoramaView(narrow, {1, 0, 4, 2}, target, {0, 0, 4, 2}, kOutside));
  EXPECT_EQ(target.Pixel(0, 0), Rgb(1, 0, 0));
  EXPECT_EQ(target.Pixel(2, 0), Rgb(1, 0, 0));
  EXPECT_EQ(target.Pixel(3, 0), kOutside);
}

}  // namespace
}  // namespace varneth
