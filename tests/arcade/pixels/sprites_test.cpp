// Sprites with their strips and animation, box collisions, frame strips with the pixel-exact
// "bateu?", and the background window of "fundo".
#include "arcade/pixels/sprites.h"

#include <gtest/gtest.h>

#include "arcade/pixels/frame_strip.h"

namespace varneth {
namespace {

constexpr uint32_t kBlue = 0xFF0000FF, kRed = 0xFFFF0000, kGreen = 0xFF00FF00,
                   kMagentaPixel = 0xFFFF00FF;

// Two 2 x 2 frames side by side: frame 0 red, frame 1 green, each with a magenta top-left pixel.
Bitmap Strip() {
  Bitmap strip(4, 2, kRed);
  for (int y = 0; y < 2; ++y)
    for (int x = 2; x < 4; ++x) strip.SetPixel(x, y, kGreen);
  strip.SetPixel(0, 0, kMagentaPixel);
  strip.SetPixel(2, 0, kMagentaPixel);
  return strip;
}

Sprite& Loaded(SpriteList& sprites, SpriteLoad load) {
  Bitmap strip = Strip();
  EXPECT_EQ(LoadSprite(sprites, load, &strip), std::nullopt);
  return *sprites.Find(load.name);
}

TEST(ArcadeSprites, LoadsARecordWithItsBoxAndKeepsItWhenThePictureIsMissing) {
  SpriteList sprites;
  EXPECT_EQ(DefaultSpriteName(sprites), "spt1");
  Sprite& s = Loaded(
      sprites, {"ship", "ship.png", 2, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 3});
  EXPECT_EQ(s.x, -1);
  EXPECT_EQ(s.y, -1);
  EXPECT_EQ(s.boxX, 0);
  EXPECT_EQ(s.boxW, 2);  // StripWidth div Frames
  EXPECT_EQ(s.boxH, 2);
  EXPECT_EQ(s.frameDelay, 3);
  EXPECT_EQ(s.scale, 1.0);
  EXPECT_EQ(DefaultSpriteName(sprites), "spt2");
  // The same name without a picture keeps the strip, position and box.
  s.x = 40;
  EXPECT_EQ(LoadSprite(sprites, {"ship", "", 5, 1, 1, 1, 1, 0}, nullptr), std::nullopt);
  EXPECT_EQ(sprites.Size(), 1u);
  EXPECT_EQ(sprites.Find("ship")->x, 40);
  EXPECT_EQ(sprites.Find("ship")->frames, 2);
  EXPECT_EQ(sprites.Find("ship")->strip, Strip());
  // A new name without a picture is a record of 0 frames.
  EXPECT_EQ(LoadSprite(sprites, {"ghost", "", 1, {}, {}, {}, {}, 4}, nullptr), std::nullopt);
  EXPECT_EQ(sprites.Find("ghost")->frames, 0);
  EXPECT_EQ(sprites.Find("ghost")->frameDelay, 4);
}

TEST(ArcadeSprites, ZeroFramesIsAReportedDivisionByZeroNeverATrap) {
  SpriteList sprites;
  Bitmap strip = Strip();
  // "loadsprite" with 0 frames and no box width divides by the frame count.
  EXPECT_EQ(LoadSprite(sprites, {"a", "a.png", 0, {}, {}, {}, {}, 0}, &strip),
            "Divis\xE3o por zero");
  Bitmap buffer(8, 8, kBlue);
  EXPECT_EQ(DrawSprite(*sprites.Find("a"), buffer, {}), "Divis\xE3o por zero");
  EXPECT_EQ(buffer, Bitmap(8, 8, kBlue));
  // With a box width it loads, and the draw fails instead.
  strip = Strip();
  EXPECT_EQ(LoadSprite(sprites, {"b", "b.png", 0, 0, 0, 4, 4, 0}, &strip), std::nullopt);
  EXPECT_EQ(DrawSprite(*sprites.Find("b"), buffer, {}), "Divis\xE3o por zero");
  // So does a record made without a picture.
  EXPECT_EQ(LoadSprite(sprites, {"c", "", 1, {}, {}, {}, {}, 0}, nullptr), std::nullopt);
  EXPECT_EQ(DrawSprite(*sprites.Find("c"), buffer, {}), "Divis\xE3o por zero");
}

TEST(ArcadeSprites, DrawsItsFrameTransparentAndAdvancesWithTheDelay) {
  SpriteList sprites;
  Sprite& s = Loaded(sprites, {"s", "s.png", 2, 0, 0, {}, {}, 2});
  Bitmap buffer(8, 8, kBlue);
  ASSERT_EQ(DrawSprite(s, buffer, {3, 4, {}, {}}), std::nullopt);
  EXPECT_EQ(buffer.Pixel(3, 4), kBlue);  // magenta left out
  EXPECT_EQ(buffer.Pixel(4, 4), kRed);
  EXPECT_EQ(buffer.Pixel(4, 5), kRed);
  EXPECT_EQ(buffer.Pixel(5, 4), kBlue);
  EXPECT_EQ(s.frame, 0);  // a delay of 2: every second draw
  ASSERT_EQ(DrawSprite(s, buffer, {}), std::nullopt);
  EXPECT_EQ(s.frame, 1);
  // An x with an empty y moves horizontally only; a scale of 2 doubles the frame.
  ASSERT_EQ(DrawSprite(s, buffer, {0, std::nullopt, {}, 2.0}), std::nullopt);
  EXPECT_EQ(s.y, 4);
  EXPECT_EQ(buffer.Pixel(0, 4), kBlue);
  EXPECT_EQ(buffer.Pixel(1, 5), kBlue);
  EXPECT_EQ(buffer.Pixel(2, 4), kGreen);
  EXPECT_EQ(buffer.Pixel(3, 7), kGreen);
  ASSERT_EQ(DrawSprite(s, buffer, {}), std::nullopt);
  EXPECT_EQ(s.frame, 0);  // past the last frame it wraps to 0
}

TEST(ArcadeSprites, FramesOutsideTheStripReadNothingOutsideIt) {
  SpriteList sprites;
  Sprite& s = Loaded(sprites, {"s", "s.png", 2, 0, 0, {}, {}, 0});
  for (int64_t frame : {int64_t{2}, int64_t{7}, int64_t{-1}, int64_t{1} << 40}) {
    SCOPED_TRACE(frame);
    Bitmap buffer(8, 8, kBlue);
    ASSERT_EQ(DrawSprite(s, buffer, {0, 0, frame, {}}), std::nullopt);
    EXPECT_EQ(buffer, Bitmap(8, 8, kBlue));
  }
  EXPECT_EQ(s.frame, 0);  // the advance after a frame past the end wraps to 0
}

TEST(ArcadeSprites, BoxesCollideWhenTheyOverlapOrTouch) {
  struct Case {
    Rect a, b;
    bool collide;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 10, 10}, true},
      {{0, 0, 10, 10}, {10, 0, 5, 5}, true},
      {{0, 0, 10, 10}, {0, 10, 5, 5}, true},
      {{0, 0, 10, 10}, {11, 0, 5, 5}, false},
      {{0, 0, 10, 10}, {3, 11, 5, 5}, false},
      {{20, 20, 2, 2}, {0, 0, 5, 5}, false},
      {{0, 0, kMaxCoordinate, 1}, {-kMaxCoordinate, 0, 1, 1}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BoxesCollide(c.a, c.b), c.collide);
    EXPECT_EQ(BoxesCollide(c.b, c.a), c.collide);
  }
  // Sprite boxes are relative to the position and scaled by the sprite's scale.
  SpriteList sprites;
  Sprite& a = Loaded(sprites, {"a", "a.png", 1, 1, 1, 2, 2, 0});
  a.x = 10;
  a.y = 10;
  a.scale = 2.0;
  EXPECT_EQ(SpriteBox(a), (Rect{12, 12, 4, 4}));
  Sprite& b = Loaded(sprites, {"b", "b.png", 1, 0, 0, 2, 2, 0});
  b.x = 16;
  b.y = 12;
  EXPECT_TRUE(SpritesCollide(*sprites.Find("a"), b));
  b.x = 17;
  EXPECT_FALSE(SpritesCollide(*sprites.Find("a"), b));
}

FrameStrip TwoFrames(StripDirection direction) {
  FrameStrip strip;
  strip.name = "f.png";
  strip.picture = Strip();
  if (direction == StripDirection::kVertical) {
    Bitmap stacked(2, 4, kRed);
    for (int y = 2; y < 4; ++y)
      for (int x = 0; x < 2; ++x) stacked.SetPixel(x, y, kGreen);
    stacked.SetPixel(0, 0, kMagentaPixel);
    stacked.SetPixel(0, 2, kMagentaPixel);
    strip.picture = stacked;
  }
  EXPECT_EQ(SetStripLayout(strip, 2, direction), std::nullopt);
  return strip;
}

TEST(ArcadeFrames, StripLayoutAndAZeroCountFailure) {
  EXPECT_EQ(StripDirectionNamed("vertical"), StripDirection::kVertical);
  EXPECT_EQ(StripDirectionNamed("V"), StripDirection::kVertical);
  EXPECT_EQ(StripDirectionNamed("h"), StripDirection::kHorizontal);
  EXPECT_EQ(StripDirectionNamed("Vertical"), StripDirection::kHorizontal);
  FrameStrip strip = TwoFrames(StripDirection::kHorizontal);
  EXPECT_EQ(strip.cellWidth, 2);
  EXPECT_EQ(strip.cellHeight, 2);
  EXPECT_EQ(SetStripLayout(strip, 0, StripDirection::kVertical), "Divis\xE3o por zero");
  Bitmap buffer(6, 6, kBlue);
  DrawFrame(strip, buffer, 0, 0, 0, {}, {});  // a count of 0 draws no frame
  EXPECT_EQ(buffer, Bitmap(6, 6, kBlue));
  // A huge count gives empty cells, and nothing is drawn from them.
  EXPECT_EQ(SetStripLayout(strip, 1 << 20, StripDirection::kHorizontal), std::nullopt);
  DrawFrame(strip, buffer, 5, 0, 0, {}, {});
  EXPECT_EQ(buffer, Bitmap(6, 6, kBlue));
}

TEST(ArcadeFrames, DrawsOneFrameTransparentStretchedAndOnlyWithinTheCount) {
  for (StripDirection direction : {StripDirection::kHorizontal, StripDirection::kVertical}) {
    SCOPED_TRACE(static_cast<int>(direction));
    FrameStrip strip = TwoFrames(direction);
    Bitmap buffer(8, 8, kBlue);
    DrawFrame(strip, buffer, 1, 2, 2, {}, {});
    EXPECT_EQ(buffer.Pixel(2, 2), kBlue);
    EXPECT_EQ(buffer.Pixel(3, 2), kGreen);
    EXPECT_EQ(buffer.Pixel(4, 2), kBlue);
    DrawFrame(strip, buffer, 0, 4, 4, 4, 4);  // stretched to 4 x 4
    EXPECT_EQ(buffer.Pixel(5, 5), kBlue);
    EXPECT_EQ(buffer.Pixel(6, 4), kRed);
    EXPECT_EQ(buffer.Pixel(7, 7), kRed);
    Bitmap before = buffer;
    DrawFrame(strip, buffer, 2, 0, 0, {}, {});
    DrawFrame(strip, buffer, -1, 0, 0, {}, {});
    EXPECT_EQ(buffer, before);
  }
}

TEST(ArcadeFrames, BateuHitsOpaquePixelsOfTheFrameAndNothingOutsideThePicture) {
  struct Case {
    int64_t x, y, frame, left, top;
    bool hit;
  };
  const Case cases[] = {
      {10, 10, 0, 10, 10, false},  // the magenta corner
      {11, 10, 0, 10, 10, true},
      {10, 11, 0, 10, 10, true},
      {10, 10, 1, 10, 10, false},
      {11, 11, 1, 10, 10, true},
      // Outside the strip's picture: no hit, where the original read past the picture and hit.
      {9, 10, 0, 10, 10, false},
      {10, 12, 0, 10, 10, false},
      {10, 10, 2, 10, 10, false},
      {10, 10, -1, 10, 10, false},
      {kMaxCoordinate, 0, 1 << 30, -kMaxCoordinate, 0, false},
  };
  for (StripDirection direction : {StripDirection::kHorizontal, StripDirection::kVertical}) {
    FrameStrip strip = TwoFrames(direction);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(direction) << ": " << c.x << "," << c.y
                                      << " frame " << c.frame);
      EXPECT_EQ(FrameHit(strip, c.x, c.y, c.frame, c.left, c.top), c.hit);
    }
  }
}

TEST(ArcadeBackground, CopiesAWindowOfTheBackgroundOpaquelyAndScaled) {
  Bitmap background(4, 4, kRed);
  background.SetPixel(2, 1, kMagentaPixel);
  Bitmap buffer(10, 10, kBlue);
  DrawBackground(background, buffer, 1, 1, 2, 2, 2, 1, 2.0);
  // Source (2, 1, 2, 2) onto (2, 2, 4, 4): magenta is copied, as every pixel is.
  EXPECT_EQ(buffer.Pixel(2, 2), kMagentaPixel);
  EXPECT_EQ(buffer.Pixel(3, 3), kMagentaPixel);
  EXPECT_EQ(buffer.Pixel(4, 2), kRed);
  EXPECT_EQ(buffer.Pixel(5, 5), kRed);
  EXPECT_EQ(buffer.Pixel(6, 6), kBlue);
  // A source window reaching past the picture leaves those buffer pixels as they were.
  buffer = Bitmap(10, 10, kBlue);
  DrawBackground(background, buffer, 0, 0, 6, 6, 2, 2, 1.0);
  EXPECT_EQ(buffer.Pixel(1, 1), kRed);
  EXPECT_EQ(buffer.Pixel(2, 2), kBlue);
  EXPECT_EQ(buffer.Pixel(5, 5), kBlue);
}

}  // namespace
}  // namespace varneth
