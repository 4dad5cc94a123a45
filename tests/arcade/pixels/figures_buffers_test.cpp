// Square pixels, lines and figures, the game colours as numbers, and the buffer work: scrolling,
// mirroring, copies, swaps and "getfoto".
#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include "arcade/pixels/arcade_numbers.h"
#include "arcade/pixels/buffers.h"
#include "arcade/pixels/figures.h"
#include "arcade/pixels/frame_strip.h"
#include "arcade/pixels/plot_grid.h"
#include "arcade/pixels/sprites.h"
#include "arcade/pixels/tile_map.h"
#include "support/temp_game_folder.h"

namespace varneth {
namespace {

// Each colour has the alpha byte set to FF, as these tests compare it with what Pixel reads back.
// Every test buffer starts out filled with kPaper.
constexpr uint32_t kPaper = 0xFF000000, kInk = 0xFFFFFFFF, kRed = 0xFFFF0000;

// Scans every row and column and counts the pixels exactly equal to colour, so a test can check
// how many pixels a call painted without listing them. An empty bitmap gives 0.
int Count(const Bitmap& b, uint32_t colour) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) n += b.Pixel(x, y) == colour;
  return n;
}

TEST(ArcadeFigures, PixelFillsASquareOfThePixelSizeAndMovesThePen) {
  Bitmap buffer(10, 10, kPaper);
  ArcadePen pen;
  DrawPixelBlock(buffer, pen, 2, 3, kRed, 3, 1.0);
  // A size of 3 at scale 1 is a 3 x 3 block running from (2,3) to (4,5). That makes 9 pixels, and
  // column 5 is left untouched.
  EXPECT_EQ(Count(buffer, kRed), 9);
  EXPECT_EQ(buffer.Pixel(2, 3), kRed);
  EXPECT_EQ(buffer.Pixel(4, 5), kRed);
  EXPECT_EQ(buffer.Pixel(5, 5), kPaper);
  // The pen ends at the block's top-left corner, not past the block.
  EXPECT_EQ(pen.x, 2);
  EXPECT_EQ(pen.y, 3);
  // At scale 2 the block has Trunc(2 x 2) = 4 points a side, each at Trunc((x + i) x 2): the
  // original left gaps between them, and so does this.
  buffer = Bitmap(20, 20, kPaper);
  // With x = 1, the points fall at 2, 4, 6 and 8 on each axis. That gives 4 x 4 = 16 single
  // pixels, and (3,2) is one of the gaps.
  DrawPixelBlock(buffer, pen, 1, 1, kRed, 2, 2.0);
  EXPECT_EQ(Count(buffer, kRed), 16);
  EXPECT_EQ(buffer.Pixel(2, 2), kRed);
  EXPECT_EQ(buffer.Pixel(3, 2), kPaper);
  EXPECT_EQ(buffer.Pixel(8, 8), kRed);
  // The pen keeps the scaled position: 1 x 2 = 2.
  EXPECT_EQ(pen.x, 2);
}

TEST(ArcadeFigures, HugeAndFarPixelSizesAreClampedAndQuick) {
  // The clamp caps a size at kMaxArcadePixelSize and raises a negative size to 0. Sizes in between
  // pass through unchanged.
  EXPECT_EQ(ClampArcadePixelSize(1LL << 40), kMaxArcadePixelSize);
  EXPECT_EQ(ClampArcadePixelSize(-5), 0);
  EXPECT_EQ(ClampArcadePixelSize(3), 3);
  Bitmap buffer(64, 48, kPaper);
  ArcadePen pen;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 200; ++i) {
    // The blocks start far off the picture or use a tiny scale. The time limit checks that the
    // work is bounded by the picture, not by the size asked for.
    DrawPixelBlock(buffer, pen, -500, -500, kRed, kMaxArcadePixelSize, 1.0);
    DrawPixelBlock(buffer, pen, 1 << 29, 0, kInk, kMaxArcadePixelSize, 1.0);
    DrawPixelBlock(buffer, pen, 0, 0, kInk, kMaxArcadePixelSize, 0.001);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  // Every pixel ends up red or ink, so the clipped blocks together still covered the whole 64 x 48
  // picture.
  EXPECT_EQ(Count(buffer, kRed) + Count(buffer, kInk), 64 * 48);
  DrawPixelBlock(buffer, pen, 3, 3, kRed, 0, 1.0);  // a size of 0 draws nothing
}

TEST(ArcadeFigures, LinesOutlinesAndFilledRectangles) {
  Bitmap buffer(20, 20, kPaper);
  ArcadePen pen;
  MoveArcadePen(pen, 1, 1, 1.0);
  // The line from (1,1) to (6,1) paints x = 1 to 5, and the pen moves on to the end point, 6.
  ArcadeLineTo(buffer, pen, 6, 1, kRed, 1, 1.0);
  EXPECT_EQ(Count(buffer, kRed), 5);  // the end point left out
  EXPECT_EQ(buffer.Pixel(6, 1), kPaper);
  EXPECT_EQ(pen.x, 6);
  buffer = Bitmap(20, 20, kPaper);
  // The outline spans 2 to 7 whichever corner comes first. The far corner is left out, as with
  // lines.
  ArcadeRectangle(buffer, 8, 8, 2, 2, kRed, 1, 1.0);  // corners in any order
  EXPECT_EQ(buffer.Pixel(2, 2), kRed);
  EXPECT_EQ(buffer.Pixel(7, 7), kRed);
  EXPECT_EQ(buffer.Pixel(8, 8), kPaper);
  EXPECT_EQ(buffer.Pixel(4, 4), kPaper);  // not filled
  buffer = Bitmap(20, 20, kPaper);
  // The count shows that the arguments are read as the corners (1,1) and (3,4). That is 2 x 3
  // pixels, doubled by scale 2 to 4 x 6 = 24.
  ArcadePaint(buffer, 1, 1, 3, 4, kRed, 2.0);
  EXPECT_EQ(Count(buffer, kRed), 4 * 6);
  buffer = Bitmap(20, 20, kPaper);
  // Only the outline is drawn. It touches the top edge at (5,0) and leaves the centre of the 10 x
  // 10 box empty.
  ArcadeEllipse(buffer, 0, 0, 10, 10, kRed, 1, 1.0);
  EXPECT_EQ(buffer.Pixel(5, 5), kPaper);
  EXPECT_EQ(buffer.Pixel(5, 0), kRed);
  EXPECT_GT(Count(buffer, kRed), 20);
}

TEST(ArcadeColours, ColourTextsAndGameColoursAsNumbers) {
  uint32_t colour = 0;
  // On success the call returns nullopt and writes the opaque colour. A short text such as "FF" is
  // padded with zeros on the right.
  EXPECT_EQ(ArcadeColourFromText("FF8000", colour), std::nullopt);
  EXPECT_EQ(colour, 0xFFFF8000u);
  EXPECT_EQ(ArcadeColourFromText("FF", colour), std::nullopt);
  EXPECT_EQ(colour, 0xFFFF0000u);
  EXPECT_EQ(ArcadeColourFromText("GG0000", colour),
            "'$0000GG' n\xE3o \xE9 um valor de cor v\xE1lido");
  std::string number;
  // Six hex digits RRGGBB become a decimal text: FF0000 gives 255 x 65536 = 16711680, and
  // lower-case 00ff00 gives 255 x 256 = 65280.
  EXPECT_EQ(ColourSettingAsNumber("FF0000", number), std::nullopt);
  EXPECT_EQ(number, "16711680");
  EXPECT_EQ(ColourSettingAsNumber("00ff00", number), std::nullopt);
  EXPECT_EQ(number, "65280");
  EXPECT_EQ(ColourSettingAsNumber("blue", number),
            "'$blue' n\xE3o \xE9 um valor inteiro v\xE1lido");
  // This converts the other way. At least six upper-case hex digits are written, and all eight
  // when the top byte is set, so -1 gives FFFFFFFF.
  EXPECT_EQ(ColourSettingText(kNotANumberColour), "808080");
  EXPECT_EQ(ColourSettingText(255), "0000FF");
  EXPECT_EQ(ColourSettingText(0xABCDEF12), "ABCDEF12");
  EXPECT_EQ(ColourSettingText(-1), "FFFFFFFF");
  EXPECT_EQ(kEmptyWhichColour, "8421504");
  EXPECT_EQ(GameColourNamed("ink"), GameColour::kText);
  EXPECT_EQ(GameColourNamed("paper"), GameColour::kBackground);
  EXPECT_EQ(GameColourNamed("lnk"), GameColour::kLink);
  EXPECT_EQ(GameColourNamed("vzk"), GameColour::kLinkUnderline);
  // Names other than the four accepted ones, such as "TXT", give nullopt.
  EXPECT_EQ(GameColourNamed("TXT"), std::nullopt);
}

// Red grows with x and green with y. A test therefore checks a moved pixel against the same
// Gradient's pixel at the place it came from.
Bitmap Gradient(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, Rgb(x * 10, y * 10, 7));
  return b;
}

TEST(ArcadeBuffers, ScrollMovesByTheFontStepWhenNoneIsGiven) {
  // An empty step with font size 10 at scale 1 moves by 10 + 5 = 15 pixels.
  Bitmap buffer = Gradient(20, 40);
  // The rectangle {0,0,0,0} means the whole buffer here. The picture moves up by 15, so rows 25 to
  // 39 (40 - 15 = 25) are refilled with paper.
  EXPECT_TRUE(ScrollArcade(buffer, "", {0, 0, 0, 0}, 0, kPaper, 10, 1.0, {20, 40}));
  EXPECT_EQ(buffer.Pixel(3, 0), Gradient(20, 40).Pixel(3, 15));
  EXPECT_EQ(buffer.Pixel(3, 25), kPaper);
  buffer = Gradient(20, 40);
  // Inside the 10 x 10 rectangle the picture moves right by 2, which leaves columns 0 and 1 as
  // paper.
  EXPECT_TRUE(ScrollArcade(buffer, "right", {0, 0, 10, 10}, 2, kPaper, 10, 1.0, {20, 40}));
  EXPECT_EQ(buffer.Pixel(2, 0), Gradient(20, 40).Pixel(0, 0));
  EXPECT_EQ(buffer.Pixel(1, 0), kPaper);
  EXPECT_EQ(buffer.Pixel(12, 0), Gradient(20, 40).Pixel(12, 0));  // outside the rectangle
  buffer = Gradient(20, 40);
  // "Up" with a capital letter is not a direction: the call returns false. A rectangle and step
  // far larger than the buffer are clipped, and the whole buffer becomes paper.
  EXPECT_FALSE(ScrollArcade(buffer, "Up", {0, 0, 0, 0}, 3, kPaper, 10, 1.0, {20, 40}));
  EXPECT_TRUE(
      ScrollArcade(buffer, "down", {-5, -5, 1 << 28, 1 << 28}, 1 << 28, kPaper, 10, 1.0, {20, 40}));
  EXPECT_EQ(buffer, Bitmap(20, 40, kPaper));
}

TEST(ArcadeBuffers, FlipMirrorsOnlyForItsOwnWords) {
  struct Case {
    const char* direction;
    int mirrored;  // 0 none, 1 left to right, 2 top to bottom
  };
  // Only the exact words listed are accepted. The single lower-case letters "h" and "v" make the
  // call return false, and the buffer stays unmirrored.
  const Case cases[] = {{"", 1},         {"horizontal", 1}, {"H", 1},   {"hrz", 1}, {"h", 0},
                        {"vertical", 2}, {"V", 2},          {"vrt", 2}, {"v", 0}};
  const Bitmap original = Gradient(4, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    Bitmap buffer = original;
    EXPECT_EQ(FlipArcade(buffer, c.direction), c.mirrored != 0);
    // In a 4 x 3 picture, a left-to-right mirror brings (3,0) to the top-left corner, and a
    // top-to-bottom mirror brings (0,2) there.
    uint32_t corner = c.mirrored == 1   ? original.Pixel(3, 0)
                      : c.mirrored == 2 ? original.Pixel(0, 2)
                                        : original.Pixel(0, 0);
    EXPECT_EQ(buffer.Pixel(0, 0), corner);
  }
}

TEST(ArcadeBuffers, CopiesAndSwapsBetweenTheBuffers) {
  const Bitmap front = Gradient(8, 6), back(8, 6, kRed);
  Bitmap buffer = front, backBuffer = back, scratch;
  // "copybuffer" then "baktobuf" without arguments leaves the buffer as it was.
  CopyBufferArea(buffer, backBuffer, std::nullopt);
  EXPECT_EQ(backBuffer, front);
  CopyBufferArea(backBuffer, buffer, std::nullopt);
  EXPECT_EQ(buffer, front);
  // A rectangle goes to the same place; one reaching outside copies what lies inside.
  backBuffer = back;
  // The rectangle is clipped to columns 6 and 7 and rows 4 and 5. Pixels outside it keep the back
  // buffer's red.
  CopyBufferArea(buffer, backBuffer, Rect{6, 4, 10, 10});
  EXPECT_EQ(backBuffer.Pixel(7, 5), front.Pixel(7, 5));
  EXPECT_EQ(backBuffer.Pixel(5, 5), kRed);
  // "swapbuf" twice restores both buffers, whole or a rectangle.
  backBuffer = back;
  for (std::optional<Rect> rect : {std::optional<Rect>(), std::optional<Rect>(Rect{2, 1, 3, 3}),
                                   std::optional<Rect>(Rect{-4, -4, 100, 100})}) {
    SwapBufferAreas(buffer, backBuffer, rect, {8, 6}, scratch);
    if (!rect) {
      EXPECT_EQ(buffer, back);
      EXPECT_EQ(backBuffer, front);
      // After a whole swap, scratch holds what the buffer had before.
      EXPECT_EQ(scratch, front);
    }
    SwapBufferAreas(buffer, backBuffer, rect, {8, 6}, scratch);
    EXPECT_EQ(buffer, front);
    EXPECT_EQ(backBuffer, back);
  }
  SwapBufferAreas(buffer, backBuffer, Rect{2, 1, 3, 3}, {8, 6}, scratch);
  EXPECT_EQ(buffer.Pixel(2, 1), kRed);
  EXPECT_EQ(buffer.Pixel(5, 1), front.Pixel(5, 1));
  EXPECT_EQ(backBuffer.Pixel(4, 3), front.Pixel(4, 3));
  // Scratch is sized to the rectangle that was swapped, here 3 wide.
  EXPECT_EQ(scratch.Width(), 3);
  // Buffers of different sizes (the buffer after "modo=" 4) swap the arcade-size rectangle.
  Bitmap small(4, 4, kInk), large(8, 6, kRed);
  // Only the overlap of the two pictures, 4 x 4, is exchanged. The large picture keeps its red
  // from column 4 on.
  SwapBufferAreas(small, large, std::nullopt, {8, 6}, scratch);
  EXPECT_EQ(small, Bitmap(4, 4, kRed));
  EXPECT_EQ(large.Pixel(3, 3), kInk);
  EXPECT_EQ(large.Pixel(5, 3), kRed);
}

TEST(ArcadeBuffers, GetfotoWritesOnlyInsideTheGameFolder) {
  struct Case {
    std::optional<std::string_view> value;
    std::optional<std::string> name;
  };
  // With no register the name is "foto.jpg". ".jpg" is appended unless the name already ends with
  // it. An empty name, "..", a path separator or a drive prefix is rejected.
  const Case cases[] = {
      {std::nullopt, "foto.jpg"},   {"shot", "shot.jpg"},     {"shot.jpg", "shot.jpg"},
      {"shot.png", "shot.png.jpg"}, {"a.b", "a.b.jpg"},       {"../x", std::nullopt},
      {"sub/x", std::nullopt},      {"sub\\x", std::nullopt}, {"/tmp/x", std::nullopt},
      {"C:x", std::nullopt},        {"", std::nullopt},       {"..", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? std::string(*c.value) : "(no register)");
    EXPECT_EQ(ArcadePhotoName(c.value), c.name);
  }
  testing::TempGameFolder game;
  EXPECT_TRUE(SaveArcadePhoto(*game.files, game.dir, "shot.jpg", Gradient(8, 8)));
  // A JPEG file starts with the bytes FF D8.
  EXPECT_EQ(game.ReadFile("shot.jpg").substr(0, 2), "\xFF\xD8");
  EXPECT_FALSE(SaveArcadePhoto(*game.files, game.dir, "../escape.jpg", Gradient(8, 8)));
  // An empty bitmap is not saved.
  EXPECT_FALSE(SaveArcadePhoto(*game.files, game.dir, "empty.jpg", Bitmap()));
}

TEST(ArcadePixels, ExtremeNumbersFromAGameStayInsideThePictures) {
  // Every drawing function with the far ends of what a game can write, and scales that are huge,
  // negative or not numbers: nothing outside the pictures is touched (a sanitizer build checks
  // the arithmetic too), and the calls end at once.
  const int64_t values[] = {0, -1, 1LL << 31, -(1LL << 31), 1LL << 62, -(1LL << 62)};
  const double scales[] = {1.0, 0.0, -3.5, 1e300, std::numeric_limits<double>::quiet_NaN()};
  Bitmap buffer(16, 12, kPaper), tileSet(20, 5, kRed), picture(3, 3, kInk);
  PlotState plot;
  ArcadePen pen;
  SpriteList sprites;
  Bitmap strip(8, 4, kRed);
  // The sprite and the two-frame strip are set up once, so that the draws in the loop have
  // something to draw.
  ASSERT_EQ(LoadSprite(sprites, {"s", "s.png", 2, {}, {}, {}, {}, 0}, &strip), std::nullopt);
  FrameStrip frames;
  frames.picture = Bitmap(8, 4, kRed);
  ASSERT_EQ(SetStripLayout(frames, 2, StripDirection::kHorizontal), std::nullopt);
  Bitmap background(32, 32, kInk);
  for (int64_t v : values) {
    for (double s : scales) {
      SCOPED_TRACE(::testing::Message() << v << " at " << s);
      PlotCell(plot, buffer, v, -v, kRed, s, true);
      PlotLine(plot, buffer, "1X1", kRed, s);
      PutPlot(plot.cell, buffer, picture, v, v, s);
      PlaceTile(plot, tileSet, buffer, v, -v, v);
      DrawPixelBlock(buffer, pen, v, -v, kRed, kMaxArcadePixelSize, s);
      ArcadeLineTo(buffer, pen, -v, v, kRed, 3, s);
      ArcadeEllipse(buffer, v, v, -v, 5, kRed, 2, s);
      ArcadeRectangle(buffer, v, 0, 5, -v, kRed, 2, s);
      ArcadePaint(buffer, v, v, 3, 3, kRed, s);
      // Extreme positions and scales must still leave DrawSprite reporting success.
      ASSERT_EQ(DrawSprite(*sprites.Find("s"), buffer, {v, -v, v, s}), std::nullopt);
      SpritesCollide(*sprites.Find("s"), *sprites.Find("s"));
      DrawFrame(frames, buffer, 1, v, v, v, -v);
      FrameHit(frames, v, -v, v, -v, v);
      DrawBackground(background, buffer, v, v, v, v, -v, v, s);
      ScrollArcade(buffer, "left", ScaledRect(v, v, v, v, s), v, kPaper, 10, s, {16, 12});
    }
  }
  // After all the calls the buffer keeps its 16 x 12 size.
  EXPECT_EQ(buffer.Width(), 16);
  EXPECT_EQ(buffer.Height(), 12);
}

}  // namespace
}  // namespace varneth
