// The pixel effects and shapes on small pictures, with the expected values worked out by hand
// from the filters' formulas.
#include "graphics/pixel_effects.h"

#include <gtest/gtest.h>

#include <climits>

#include "graphics/shapes.h"

namespace varneth {
namespace {

// kGrey has 9 in every channel, so the helpers below, which keep only the lowest byte, read it as
// 9. kRed reads as 0.
const uint32_t kRed = Rgb(255, 0, 0), kGrey = Rgb(9, 9, 9);

TEST(ColorFilter, GreyRoundsHalvesToEvenAndAddsTheIntensity) {
  struct Case {
    uint32_t pixel;
    int32_t intensity;
    uint32_t expected;
  } cases[] = {
      {Rgb(0, 0, 50), 0, Rgb(6, 6, 6)},            // 0.11 * 50 = 5.5 -> 6
      {Rgb(0, 0, 150), 0, Rgb(16, 16, 16)},        // 16.5 -> 16
      {Rgb(200, 100, 50), 0, Rgb(124, 124, 124)},  // 60 + 59 + 5.5 = 124.5 -> 124
      {Rgb(255, 255, 255), 0, Rgb(255, 255, 255)},
      {Rgb(0, 0, 50), 10, Rgb(16, 16, 16)},
      {Rgb(0, 0, 50), -10, Rgb(0, 0, 0)},  // 6 - 10 stops at 0
      {Rgb(200, 100, 50), 300, Rgb(255, 255, 255)},
      {Rgb(200, 100, 50), -300, Rgb(0, 0, 0)},
      {Argb(0, 0, 0, 150), 0, Rgb(16, 16, 16)},  // the result is opaque
  };
  for (const Case& c : cases) {
    // std::dec is needed because std::hex stays set on the stream. Without it the intensity would
    // also print in hex.
    SCOPED_TRACE(testing::Message() << std::hex << c.pixel << " " << std::dec << c.intensity);
    Bitmap picture(1, 1, c.pixel);
    // An all-zero rectangle covers the whole picture, because zero width and height run to the
    // edges (see ClipFilterRect below).
    ApplyColorFilter(picture, 0, c.intensity, {0, 0, 0, 0});
    EXPECT_EQ(picture.Pixel(0, 0), c.expected);
  }
}

// Trace of the first case: the limits from FF8000 are 255, 128 and 0, and with intensity 64 the
// floors are 191 and 64. So 10 rises to 191, 200 drops to 128, and 30 drops to 0. The third and
// fourth cases show that with zero or negative intensity only the upper limit applies, so red 10
// stays 10.
TEST(ColorFilter, ClampKeepsEveryChannelBetweenItsLimitMinusTheIntensityAndTheLimit) {
  struct Case {
    const char* colour;
    int32_t intensity;
    uint32_t pixel, expected;
  } cases[] = {
      {"FF8000", 64, Rgb(10, 200, 30), Rgb(191, 128, 0)},
      {"FF8000", 64, Rgb(220, 20, 0), Rgb(220, 64, 0)},
      {"FF0000", 0, Rgb(10, 200, 30), Rgb(10, 0, 0)},
      {"ff0000", -50, Rgb(10, 200, 30), Rgb(10, 0, 0)},     // no floor below 0 intensity
      {"FFFFFFFF", 0, Rgb(10, 200, 30), Rgb(10, 200, 30)},  // negative: nothing changes
      {"1FF0000", 20, Rgb(10, 200, 30), Rgb(255, 0, 0)},    // a limit above 255 stays a byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    Bitmap picture(1, 1, c.pixel);
    // Lower-case hex digits parse the same as upper case.
    ApplyColorFilter(picture, FilterColourOf(c.colour), c.intensity, {0, 0, 0, 0});
    EXPECT_EQ(picture.Pixel(0, 0), c.expected);
  }
  // Text that does not parse, nine digits, and an empty string all give 0, which is the grey
  // filter of the first test.
  EXPECT_EQ(FilterColourOf("zz"), 0);
  EXPECT_EQ(FilterColourOf("123456789"), 0);
  EXPECT_EQ(FilterColourOf(""), 0);
}

TEST(ColorFilter, WorksOnlyInsideItsRectangle) {
  // Blue 150 turns to grey 16, so each check tells filtered pixels from untouched ones.
  Bitmap picture(4, 3, Rgb(0, 0, 150));
  ApplyColorFilter(picture, 0, 0, {1, 1, 2, 0});  // height 0 reaches the bottom
  // Five checks: left of the rectangle, above it, its top-left corner, its bottom-right corner,
  // and right of it.
  EXPECT_EQ(picture.Pixel(0, 1), Rgb(0, 0, 150));
  EXPECT_EQ(picture.Pixel(1, 0), Rgb(0, 0, 150));
  EXPECT_EQ(picture.Pixel(1, 1), Rgb(16, 16, 16));
  EXPECT_EQ(picture.Pixel(2, 2), Rgb(16, 16, 16));
  EXPECT_EQ(picture.Pixel(3, 2), Rgb(0, 0, 150));
}

// Trace of the first case: zero width from x 2 runs to 10 - 2 = 8, and zero height from y 3 to 8 -
// 3 = 5. A rectangle that ends at or before 0, has negative width, or starts past the picture
// comes back empty. In the last case its origin is held at the far corner (10, 8).
TEST(ClipFilterRect, ClipsToThePictureAndReadsZeroAsTheEdge) {
  Bitmap picture(10, 8);
  struct Case {
    int64_t x, y, w, h;
    Rect expected;
  } cases[] = {
      {2, 3, 0, 0, {2, 3, 8, 5}},
      {-5, -5, 10, 10, {0, 0, 5, 5}},
      {8, 6, 100, 100, {8, 6, 2, 2}},
      {0, 0, INT_MAX, INT_MAX, {0, 0, 10, 8}},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, {0, 0, 0, 0}},
      {2, 2, -3, 4, {2, 2, 0, 0}},
      {20, 20, 5, 5, {10, 8, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.w << "," << c.h);
    EXPECT_EQ(ClipFilterRect(picture, c.x, c.y, c.w, c.h), c.expected);
  }
}

// Channels below 128 rise by 128, and the others become 256 minus themselves: 0 to 128, 127 to
// 255, 255 to 1, 200 to 56. Because of this, 0 goes to 128 and then stays 128.
TEST(Negative, MapsEachChannelAndTwiceDoesNotRestore) {
  Bitmap picture(2, 1, Rgb(0, 127, 255));
  picture.SetPixel(1, 0, Rgb(128, 64, 200));
  // Width 1 with zero height covers column 0 on every row.
  ApplyNegative(picture, {0, 0, 1, 0});  // the first column only
  EXPECT_EQ(picture.Pixel(0, 0), Rgb(128, 255, 1));
  EXPECT_EQ(picture.Pixel(1, 0), Rgb(128, 64, 200));
  ApplyNegative(picture, {0, 0, 0, 0});
  EXPECT_EQ(picture.Pixel(0, 0), Rgb(128, 1, 129));
  EXPECT_EQ(picture.Pixel(1, 0), Rgb(128, 192, 56));
  // A rectangle from a game's numbers is clipped before anything is done with it.
  ApplyNegative(picture, {INT_MIN, INT_MIN, INT_MAX, INT_MAX});
  // A rectangle starting past the picture is clipped to nothing, so pixel (0, 0) keeps its earlier
  // value.
  ApplyColorFilter(picture, 0, 0, {INT_MAX, INT_MAX, INT_MAX, INT_MAX});
  EXPECT_EQ(picture.Pixel(0, 0), Rgb(128, 1, 129));
}

TEST(Flip, MirrorsTheWholePicture) {
  Bitmap picture(3, 2);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x) picture.SetPixel(x, y, Rgb(x, y, 0));
  // The flip works in place, so each direction starts from a fresh copy of the numbered picture.
  Bitmap flipped = picture;
  FlipPicture(flipped, FlipDirection::kHorizontal);
  EXPECT_EQ(flipped.Pixel(0, 1), Rgb(2, 1, 0));
  EXPECT_EQ(flipped.Pixel(1, 0), Rgb(1, 0, 0));
  flipped = picture;
  FlipPicture(flipped, FlipDirection::kVertical);
  EXPECT_EQ(flipped.Pixel(0, 0), Rgb(0, 1, 0));
  EXPECT_EQ(flipped.Pixel(2, 1), Rgb(2, 0, 0));
}

// A 1-wide picture whose rows are coloured 0, 1, 2, 3 (or columns, for a 4 x 1 picture).
std::vector<uint32_t> Rows(const Bitmap& p) {
  std::vector<uint32_t> out;
  // The lowest byte holds the third argument of Rgb, so a pixel set to Rgb(0, 0, i) reads back as
  // i.
  for (int32_t y = 0; y < p.Height(); ++y) out.push_back(p.Pixel(0, y) & 0xFF);
  return out;
}
std::vector<uint32_t> Columns(const Bitmap& p) {
  std::vector<uint32_t> out;
  for (int32_t x = 0; x < p.Width(); ++x) out.push_back(p.Pixel(x, 0) & 0xFF);
  return out;
}

TEST(ScrollRect, MovesByTheStepAndFillsWhatIsLeftBehind) {
  using V = std::vector<uint32_t>;
  // Blue 9 differs from the numbers 0 to 3, so filled cells can be told from moved ones.
  const uint32_t fill = Rgb(0, 0, 9);
  Bitmap column(1, 4), row(4, 1);
  // Each ScrollRect changes the pictures, so every case starts from reset().
  auto reset = [&] {
    for (int32_t i = 0; i < 4; ++i)
      column.SetPixel(0, i, Rgb(0, 0, i)), row.SetPixel(i, 0, Rgb(0, 0, i));
  };
  reset();
  ScrollRect(column, ScrollDirection::kUp, {0, 0, 1, 4}, 1, fill, false);
  EXPECT_EQ(Rows(column), (V{1, 2, 3, 9}));
  reset();
  ScrollRect(column, ScrollDirection::kUp, {0, 0, 1, 4}, 1, fill, true);
  // With the last flag set, an upward scroll brings the row that left the top back in at the
  // bottom instead of the fill. The down and left cases show the flag changing nothing there.
  EXPECT_EQ(Rows(column), (V{1, 2, 3, 0}));
  reset();
  ScrollRect(column, ScrollDirection::kDown, {0, 0, 1, 4}, 1, fill, true);  // only up rotates
  EXPECT_EQ(Rows(column), (V{9, 0, 1, 2}));
  reset();
  ScrollRect(row, ScrollDirection::kLeft, {0, 0, 4, 1}, 2, fill, true);
  EXPECT_EQ(Columns(row), (V{2, 3, 9, 9}));
  reset();
  // Only columns 1 to 3 move, and column 0 stays 0.
  ScrollRect(row, ScrollDirection::kRight, {1, 0, 3, 1}, 1, fill, false);
  EXPECT_EQ(Columns(row), (V{0, 9, 1, 2}));
  reset();
  // The rectangle clips to nothing, so no step, however large, moves a pixel.
  ScrollRect(row, ScrollDirection::kRight, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, INT_MAX, fill,
             false);
  EXPECT_EQ(Columns(row), (V{0, 1, 2, 3}));
}

TEST(RotateRowsDown, BringsTheBottomRowsToTheTop) {
  using V = std::vector<uint32_t>;
  Bitmap column(1, 3);
  for (int32_t i = 0; i < 3; ++i) column.SetPixel(0, i, Rgb(0, 0, i));
  // Trace: by 1, the bottom row 2 comes to the top. A step equal to the height changes nothing,
  // and -1 rotates back up.
  RotateRowsDown(column, 1);
  EXPECT_EQ(Rows(column), (V{2, 0, 1}));
  RotateRowsDown(column, 3);
  EXPECT_EQ(Rows(column), (V{2, 0, 1}));
  RotateRowsDown(column, -1);
  EXPECT_EQ(Rows(column), (V{0, 1, 2}));
}

TEST(DrawPictureKeyed, LeavesOutTheKeyColour) {
  Bitmap mask(2, 1, Rgb(255, 255, 255));
  mask.SetPixel(1, 0, kRed);
  Bitmap target(3, 1, kGrey);
  // White in the mask matches the key and is skipped, so target column 1 keeps grey 9. The red
  // lands at column 2.
  DrawPictureKeyed(mask, target, 1, 0, 0xFFFFFF);
  EXPECT_EQ(Columns(target), (std::vector<uint32_t>{9, 9, 0}));
  EXPECT_EQ(target.Pixel(2, 0), kRed);
}

// The pixels of `p` set to `colour`, as a picture of '#' and '.'.
std::string Drawn(const Bitmap& p, uint32_t colour) {
  std::string out;
  for (int32_t y = 0; y < p.Height(); ++y) {
    for (int32_t x = 0; x < p.Width(); ++x) out += p.Pixel(x, y) == colour ? '#' : '.';
    out += '\n';
  }
  return out;
}

TEST(Shapes, LinesLeaveOutTheirEndPointAndThickPensCentreOnTheLine) {
  Bitmap p(6, 5, kGrey);
  // The end point (4, 0) is not drawn, so the row stops at x 3. Likewise the diagonal stops before
  // (3, 4).
  DrawLine(p, 0, 0, 4, 0, 1, kRed);
  DrawLine(p, 0, 1, 3, 4, 1, kRed);
  DrawLine(p, 5, 4, 5, 4, 1, kRed);  // no length: nothing
  EXPECT_EQ(Drawn(p, kRed),
            "####..\n"
            "#.....\n"
            ".#....\n"
            "..#...\n"
            "......\n");
  Bitmap thick(7, 4, kGrey);
  // A pen 3 wide on x 3 covers x 2 to 4, and rows 0 to 2, since the end row 3 is left out.
  DrawLine(thick, 3, 0, 3, 3, 3, kRed);
  EXPECT_EQ(Drawn(thick, kRed),
            "..###..\n"
            "..###..\n"
            "..###..\n"
            ".......\n");
  // A line from far outside crosses at the cost of its visible part.
  Bitmap wide(5, 3, kGrey);
  // The line enters from x -1e9 and runs to INT_MAX, and every visible column of row 1 is drawn.
  DrawLine(wide, -1'000'000'000, 1, INT_MAX, 1, 1, kRed);
  EXPECT_EQ(Drawn(wide, kRed), ".....\n#####\n.....\n");
}

TEST(Shapes, EllipseOutlineStaysInsideItsRectangleAndLeavesTheInterior) {
  Bitmap p(12, 7, kGrey);
  // The corners (10, 6) and (0, 0) are given in reverse. The outline stays inside x 0 to 9 and y 0
  // to 5, and column 10 and row 6 stay grey.
  DrawEllipseOutline(p, 10, 6, 0, 0, 1, kRed);  // corners in any order
  EXPECT_EQ(Drawn(p, kRed),
            "..######....\n"
            ".#......#...\n"
            "#........#..\n"
            "#........#..\n"
            ".#......#...\n"
            "..######....\n"
            "............\n");
  Bitmap huge(4, 4, kGrey);
  // These calls carry no expectation. The test passes if they return.
  DrawEllipseOutline(huge, INT_MIN, INT_MIN, INT_MAX, INT_MAX, kMaxPenWidth * 4, kRed);
  DrawEllipseOutline(huge, 1, 1, 1, 3, 1, kRed);  // no width: nothing
}

}  // namespace
}  // namespace varneth
