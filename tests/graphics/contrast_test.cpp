// Readable colours: the contrast ratio, and a game's colour lightened or darkened just enough.
#include "graphics/contrast.h"

#include <gtest/gtest.h>

#include "graphics/bitmap.h"

namespace varneth {
namespace {

TEST(ContrastTest, RatiosOfKnownPairs) {
  EXPECT_NEAR(ContrastRatio(kOpaqueBlack, Rgb(255, 255, 255)), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(Rgb(10, 20, 30), Rgb(10, 20, 30)), 1.0, 1e-9);
  // The dark blue of a game's links on black is hard to read.
  EXPECT_LT(ContrastRatio(Rgb(0x10, 0x50, 0xA0), kOpaqueBlack), 3.0);
}

TEST(ContrastTest, InkIsMovedJustFarEnough) {
  struct Case {
    uint32_t ink, ground;
  };
  for (const Case& c : {Case{Rgb(0x10, 0x50, 0xA0), kOpaqueBlack},
                        Case{Rgb(0xF0, 0xE8, 0xD0), Rgb(0xFF, 0xFF, 0xF0)},
                        Case{Rgb(0x80, 0x80, 0x80), Rgb(0x80, 0x80, 0x80)},
                        Case{Rgb(0x20, 0x30, 0x40), Rgb(0x10, 0x18, 0x20)}}) {
    SCOPED_TRACE(c.ink);
    uint32_t readable = ReadableOn(c.ink, c.ground);
    EXPECT_GE(ContrastRatio(readable, c.ground), 4.5);
    EXPECT_LT(ContrastRatio(readable, c.ground), 6.0) << "no further than needed";
  }
  // A colour that is readable already stays as the game chose it.
  EXPECT_EQ(ReadableOn(Rgb(0xF0, 0xE8, 0xD0), Rgb(0x10, 0x18, 0x20)), Rgb(0xF0, 0xE8, 0xD0));
}

}  // namespace
}  // namespace varneth
