// The BMP reader on every header, depth and compression, hostile headers, and the BMP writer.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "allocation_probe.h"
#include "graphics/picture_codecs.h"
#include "picture_fixtures.h"

namespace varneth {
namespace {

using testing::AllocationProbe;
using testing::BmpBuilder;
using testing::MakeBitmap;
using testing::SamePixels;

// Values of the BMP header's compression field for RLE8, RLE4, bit fields and alpha bit fields;
// the JPEG value 4 is written inline where it is refused.
constexpr uint32_t kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

// Rgb gives an opaque word (alpha 0xFF), so these compare equal only to fully opaque decoded
// pixels.
const uint32_t kRed = Rgb(255, 0, 0), kGreen = Rgb(0, 255, 0), kBlue = Rgb(0, 0, 255),
               kWhite = Rgb(255, 255, 255), kBlack = Rgb(0, 0, 0);

// The 3 x 2 picture most cases encode: top row red green blue, bottom row white black red.
Bitmap ThreeByTwo() { return MakeBitmap({{kRed, kGreen, kBlue}, {kWhite, kBlack, kRed}}); }
// Entries are 0xRRGGBB, so index 0 is black, 1 red, 2 green, 3 blue and 4 white; kTopIndexes 1, 2,
// 3 is therefore red green blue and kBottomIndexes 4, 0, 1 white black red.
const std::vector<uint32_t> kPalette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
// Palette indexes of ThreeByTwo(), bottom row first.
const std::vector<uint8_t> kBottomIndexes = {4, 0, 1}, kTopIndexes = {1, 2, 3};

// Joins the parts in the order given; an empty list gives an empty vector.
std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// 24-bit rows of ThreeByTwo(), padded to 12 bytes, in file order.
std::vector<uint8_t> Rows24(bool topDown) {
  // Each pixel is stored blue, green, red, so red is 0, 0, 255; three pixels take 9 bytes and
  // three zeros pad the row to 12, a multiple of 4.
  std::vector<uint8_t> top = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0};
  std::vector<uint8_t> bottom = {255, 255, 255, 0, 0, 0, 0, 0, 255, 0, 0, 0};
  // A positive height means bottom-up, so the bottom row comes first in the file; a negative
  // height (topDown) puts the top row first.
  return topDown ? Concat({top, bottom}) : Concat({bottom, top});
}

// One decodable file and the picture it must give; name labels assertion failures.
struct BmpCase {
  const char* name;
  std::string bytes;
  Bitmap expected;
};

// Expected pictures list rows top first, whatever order the file stores them in. Each row of pixel
// data is padded to a multiple of 4 bytes, which is why the cases append zero bytes after short
// rows.
std::vector<BmpCase> ValidCases() {
  std::vector<BmpCase> cases;
  // Bits are read most significant first. 0b101 in the first row, the bottom one, gives white
  // black white; 0b010 gives black white black.
  cases.push_back({"1 bit",
                   BmpBuilder()
                       .Size(3, 2)
                       .BitCount(1)
                       .Palette({0x000000, 0xFFFFFF})
                       .Pixels({0b10100000, 0, 0, 0, 0b01000000, 0, 0, 0})
                       .Build(),
                   MakeBitmap({{kBlack, kWhite, kBlack}, {kWhite, kBlack, kWhite}})});
  // Nibbles are read high first: 0x40, 0x10 gives 4, 0, 1 (white black red) and a padding nibble.
  // Only the five colours counted by ColorsUsed are in the palette.
  cases.push_back({"4 bit, palette shorter than 16",
                   BmpBuilder()
                       .Size(3, 2)
                       .BitCount(4)
                       .ColorsUsed(5)
                       .Palette(kPalette)
                       .Pixels({0x40, 0x10, 0, 0, 0x12, 0x30, 0, 0})
                       .Build(),
                   ThreeByTwo()});
  // A height of -2 makes the rows top-down, so kTopIndexes comes first; each 3-byte row gets one
  // padding byte.
  cases.push_back({"8 bit top-down",
                   BmpBuilder()
                       .Size(3, -2)
                       .BitCount(8)
                       .ColorsUsed(5)
                       .Palette(kPalette)
                       .Pixels(Concat({kTopIndexes, {0}, kBottomIndexes, {0}}))
                       .Build(),
                   ThreeByTwo()});
  // Index 200 lies past the two palette entries and must come out black rather than read beyond
  // the table.
  cases.push_back({"8 bit, index beyond the palette is black",
                   BmpBuilder()
                       .Size(2, 1)
                       .BitCount(8)
                       .ColorsUsed(2)
                       .Palette({0x000000, 0xFF0000})
                       .Pixels({1, 200, 0, 0})
                       .Build(),
                   MakeBitmap({{kRed, kBlack}})});
  // Without bit fields, 16 bits are taken as 5-5-5. The little-endian words 0x7C00 and 0x001F set
  // all red bits and all blue bits, which must scale to 255.
  cases.push_back({"16 bit 5-5-5",
                   BmpBuilder()
                       .Size(2, 1)
                       .BitCount(16)
                       .Pixels({0x00, 0x7C, 0x1F, 0x00})  // red, blue
                       .Build(),
                   MakeBitmap({{kRed, kBlue}})});
  // With a 40-byte info header, the three masks follow the header. The words are 0xF800, 0x07E0
  // and 0x8410; the last has red and blue at 16 of 31 and green at 32 of 63, which carried to
  // 0..255 are 132 and 130.
  cases.push_back({"16 bit 5-6-5 bit fields after an info header",
                   BmpBuilder()
                       .Size(3, 1)
                       .BitCount(16)
                       .Compression(kBitFields)
                       .Masks({0xF800, 0x07E0, 0x001F})
                       .Pixels({0x00, 0xF8, 0xE0, 0x07, 0x10, 0x84, 0, 0})  // red, green, grey
                       .Build(),
                   MakeBitmap({{kRed, kGreen, Rgb(132, 130, 132)}})});
  cases.push_back(
      {"24 bit bottom-up", BmpBuilder().Size(3, 2).Pixels(Rows24(false)).Build(), ThreeByTwo()});
  cases.push_back(
      {"24 bit top-down", BmpBuilder().Size(3, -2).Pixels(Rows24(true)).Build(), ThreeByTwo()});
  // Dropping 3 bytes removes only the padding of the last row in the file, the top row; the reader
  // must still accept it.
  std::vector<uint8_t> unpadded = Rows24(false);
  unpadded.resize(unpadded.size() - 3);
  cases.push_back({"24 bit, last row without its padding",
                   BmpBuilder().Size(3, 2).Pixels(unpadded).Build(), ThreeByTwo()});
  // Without bit fields, the fourth byte of a 32-bit pixel is not alpha, so 0x7F must not make the
  // pixel translucent.
  cases.push_back(
      {"32 bit, unused top byte ignored",
       BmpBuilder().Size(2, 1).BitCount(32).Pixels({0, 0, 255, 0x00, 255, 0, 0, 0x7F}).Build(),
       MakeBitmap({{kRed, kBlue}})});
  // A V4 header (108 bytes) carries the masks itself, including an alpha mask; because one pixel
  // has alpha 0x80, the other's alpha 0 is kept as fully transparent.
  cases.push_back({"32 bit V4 bit fields with alpha",
                   BmpBuilder()
                       .HeaderSize(108)
                       .Size(2, 1)
                       .BitCount(32)
                       .Compression(kBitFields)
                       .Masks({0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000})
                       .Pixels({0, 0, 255, 0x80, 255, 0, 0, 0x00})
                       .Build(),
                   MakeBitmap({{Argb(0x80, 255, 0, 0), Argb(0, 0, 0, 255)}})});
  // The masks are given in red, green, blue, alpha order with unusual byte positions: the word
  // 0x0000FF00 is red and 0x00FF0000 green. Every alpha is 0 here, and the picture must come out
  // opaque, unlike the V4 case.
  cases.push_back({"32 bit V5 bit fields, alpha all zero means opaque",
                   BmpBuilder()
                       .HeaderSize(124)
                       .Size(2, 1)
                       .BitCount(32)
                       .Compression(kBitFields)
                       .Masks({0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF})  // B G R A
                       .Pixels({0, 255, 0, 0, 0, 0, 255, 0})
                       .Build(),
                   MakeBitmap({{kRed, kGreen}})});
  // Compression 6 puts four masks after the info header. The word from bytes 10, 20, 30, 40 gives
  // red 10, green 20, blue 30 and alpha 40 under these masks.
  cases.push_back({"32 bit alpha bit fields after an info header",
                   BmpBuilder()
                       .Size(1, 1)
                       .BitCount(32)
                       .Compression(kAlphaBitFields)
                       .Masks({0xFF, 0xFF00, 0xFF0000, 0xFF000000})
                       .Pixels({10, 20, 30, 40})
                       .Build(),
                   MakeBitmap({{Argb(40, 10, 20, 30)}})});
  {
    // Without a colour count, an 8-bit picture has all 256 palette entries.
    std::vector<uint32_t> full = kPalette;
    // Padding with black keeps indexes 0 to 4 as in kPalette while supplying all 256 three-byte
    // entries the core header implies.
    full.resize(256, 0x000000);
    cases.push_back({"OS/2 core header, 3-byte palette entries",
                     BmpBuilder()
                         .HeaderSize(12)
                         .Size(3, 2)
                         .BitCount(8)
                         .Palette(full)
                         .Pixels(Concat({kBottomIndexes, {0}, kTopIndexes, {0}}))
                         .Build(),
                     ThreeByTwo()});
  }
  // A 2.x header may be shorter than its full length; 16 bytes still hold the size, plane and bit
  // count fields the reader needs.
  cases.push_back({"OS/2 2.x header cut to 16 bytes",
                   BmpBuilder().HeaderSize(16).Size(3, 2).Pixels(Rows24(false)).Build(),
                   ThreeByTwo()});
  // The file header's pixel offset is 0; the reader must find the pixels right after the header
  // and palette instead of reading from the file start.
  cases.push_back({"zero pixel offset repaired",
                   BmpBuilder()
                       .Size(3, 2)
                       .BitCount(8)
                       .ColorsUsed(5)
                       .Palette(kPalette)
                       .PixelOffset(0)
                       .Pixels(Concat({kBottomIndexes, {0}, kTopIndexes, {0}}))
                       .Build(),
                   ThreeByTwo()});
  return cases;
}

// ASSERT_TRUE stops the test at the first case that fails to decode, so later cases are not
// checked against a stale picture.
TEST(ReadBmp, DecodesEveryHeaderDepthAndRowOrder) {
  for (const BmpCase& c : ValidCases()) {
    Bitmap out;
    std::string error;
    ASSERT_TRUE(ReadBmp(c.bytes, out, error)) << c.name << ": " << error;
    EXPECT_TRUE(SamePixels(out, c.expected)) << c.name;
  }
}

// Palette entry 0 is a distinct colour so that pixels left unwritten by end-of-line and delta
// codes can be told apart from black.
TEST(ReadBmp, DecodesRle8WithRunsLiteralsDeltasAndSkippedPixels) {
  // Bottom row: a run of three 1s, end of line. Middle: three literal indexes (padded), one run,
  // end of line. Top: move one right, a run of two 3s, end of picture. Skipped pixels are index 0.
  std::vector<uint8_t> data = {3, 1, 0, 0,                    //
                               0, 3, 2, 3, 2, 0, 1, 1, 0, 0,  //
                               0, 2, 1, 0, 2, 3, 0, 1};
  std::string bytes = BmpBuilder()
                          .Size(4, 3)
                          .BitCount(8)
                          .Compression(kRle8)
                          .Palette({0x112233, 0xFF0000, 0x00FF00, 0x0000FF})
                          .Pixels(data)
                          .Build();
  const uint32_t z = Rgb(0x11, 0x22, 0x33);
  Bitmap out;
  std::string error;
  ASSERT_TRUE(ReadBmp(bytes, out, error)) << error;
  EXPECT_TRUE(SamePixels(
      out,
      MakeBitmap({{z, kBlue, kBlue, z}, {kGreen, kBlue, kGreen, kRed}, {kRed, kRed, kRed, z}})));
}

// 0x12 repeated over five pixels gives 1, 2, 1, 2, 1. The literal 0x34, 0x50 gives 3, 4, 5 with a
// spare nibble. Top-row pixels past the literal stay index 0, black.
TEST(ReadBmp, DecodesRle4WithAlternatingRunsAndOddLiterals) {
  // Bottom row: five pixels alternating 1 and 2. Top row: literal 3, 4, 5 (two bytes, already
  // even), end of picture.
  std::vector<uint8_t> data = {5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 1};
  std::string bytes = BmpBuilder()
                          .Size(5, 2)
                          .BitCount(4)
                          .Compression(kRle4)
                          .Palette({0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x808080})
                          .Pixels(data)
                          .Build();
  const uint32_t grey = Rgb(128, 128, 128);
  Bitmap out;
  std::string error;
  ASSERT_TRUE(ReadBmp(bytes, out, error)) << error;
  EXPECT_TRUE(SamePixels(out, MakeBitmap({{kBlue, kWhite, grey, kBlack, kBlack},
                                          {kRed, kGreen, kRed, kGreen, kRed}})));
}

// Each case draws on a 2 x 2 picture with a black and red palette; clipping must drop the excess
// pixels without failing the file.
TEST(ReadBmp, RleClipsAtTheEdgesAndEndsAfterTheLastRow) {
  const std::vector<uint32_t> palette = {0x000000, 0xFF0000};
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    Bitmap expected;
  };
  // In "delta past the top", the delta moves 9 rows up from a 2-row picture, and the trailing run
  // 1, 1 must draw nothing. In the last case, two end-of-line codes fill both rows, and the
  // missing end-of-picture code is not an error.
  const Case cases[] = {
      {"run longer than the row", {9, 1, 0, 1}, MakeBitmap({{kBlack, kBlack}, {kRed, kRed}})},
      {"literal longer than the row",
       {0, 3, 1, 1, 1, 0, 0, 1},
       MakeBitmap({{kBlack, kBlack}, {kRed, kRed}})},
      {"delta past the top",
       {1, 1, 0, 2, 0, 9, 1, 1},
       MakeBitmap({{kBlack, kBlack}, {kRed, kBlack}})},
      {"no end-of-picture after the last row",
       {2, 1, 0, 0, 2, 1, 0, 0},
       MakeBitmap({{kRed, kRed}, {kRed, kRed}})},
  };
  for (const Case& c : cases) {
    std::string bytes = BmpBuilder()
                            .Size(2, 2)
                            .BitCount(8)
                            .Compression(kRle8)
                            .Palette(palette)
                            .Pixels(c.data)
                            .Build();
    Bitmap out;
    std::string error;
    ASSERT_TRUE(ReadBmp(bytes, out, error)) << c.name << ": " << error;
    EXPECT_TRUE(SamePixels(out, c.expected)) << c.name;
  }
}

TEST(ReadBmp, RefusesHostileAndDamagedFiles) {
  const std::string good = BmpBuilder().Size(3, 2).Pixels(Rows24(false)).Build();
  // Copies the good file and overwrites bytes from offset at; header fields are little-endian, so
  // {0, 1, 0, 0} is 256.
  auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
    std::string out = good;
    for (size_t i = 0; i < bytes.size(); ++i) out[at + i] = static_cast<char>(bytes[i]);
    return out;
  };
  const std::vector<uint32_t> palette = {0, 0xFFFFFF};
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Offset 14 is the info header's size field, and offset 10 is the pixel offset (65536 here).
  // INT32_MIN as a height cannot be negated within int32. The RLE cases stop mid-row, mid-literal
  // or mid-delta with no end code.
  const Case cases[] = {
      {"empty", ""},
      {"signature only", "BM"},
      {"other signature", "XX" + good.substr(2)},
      {"header size 8", patched(14, {8, 0, 0, 0})},
      {"header beyond the file", patched(14, {0, 1, 0, 0})},
      {"zero width", BmpBuilder().Size(0, 2).Pixels(Rows24(false)).Build()},
      {"negative width", BmpBuilder().Size(-3, 2).Pixels(Rows24(false)).Build()},
      {"zero height", BmpBuilder().Size(3, 0).Pixels(Rows24(false)).Build()},
      {"smallest height", BmpBuilder().Size(3, INT32_MIN).Pixels(Rows24(false)).Build()},
      {"7 bits", BmpBuilder().Size(3, 2).BitCount(7).Pixels(Rows24(false)).Build()},
      {"0 bits", BmpBuilder().Size(3, 2).BitCount(0).Pixels(Rows24(false)).Build()},
      {"JPEG inside", BmpBuilder().Size(3, 2).Compression(4).Pixels(Rows24(false)).Build()},
      {"RLE8 with 4 bits", BmpBuilder()
                               .Size(2, 1)
                               .BitCount(4)
                               .Compression(kRle8)
                               .Palette(palette)
                               .Pixels({0, 1})
                               .Build()},
      {"RLE4 with 8 bits", BmpBuilder()
                               .Size(2, 1)
                               .BitCount(8)
                               .Compression(kRle4)
                               .Palette(palette)
                               .Pixels({0, 1})
                               .Build()},
      {"bit fields with 24 bits", BmpBuilder()
                                      .Size(3, 2)
                                      .Compression(kBitFields)
                                      .Masks({1, 2, 4})
                                      .Pixels(Rows24(false))
                                      .Build()},
      {"bit field masks cut off",
       BmpBuilder().Size(1, 1).BitCount(32).Compression(kBitFields).Build()},
      {"pixel offset beyond the file", patched(10, {0, 0, 1, 0})},
      {"pixel data cut", good.substr(0, good.size() - 4)},
      {"RLE cut mid-row", BmpBuilder()
                              .Size(4, 2)
                              .BitCount(8)
                              .Compression(kRle8)
                              .Palette(palette)
                              .Pixels({2, 1})
                              .Build()},
      {"RLE literal beyond the data", BmpBuilder()
                                          .Size(4, 2)
                                          .BitCount(8)
                                          .Compression(kRle8)
                                          .Palette(palette)
                                          .Pixels({0, 4, 1})
                                          .Build()},
      {"RLE delta cut", BmpBuilder()
                            .Size(4, 2)
                            .BitCount(8)
                            .Compression(kRle8)
                            .Palette(palette)
                            .Pixels({0, 2, 1})
                            .Build()},
  };
  // Each refusal must give a reason and leave the pre-filled 1 x 1 target untouched.
  for (const Case& c : cases) {
    Bitmap target(1, 1, Rgb(7, 7, 7));
    std::string error;
    EXPECT_FALSE(ReadBmp(c.bytes, target, error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
    EXPECT_EQ(target.Pixel(0, 0), Rgb(7, 7, 7)) << c.name;
  }
  // Every cut of a valid file before its last row's pixels.
  for (size_t length = 0; length + 3 < good.size(); ++length) {
    // Cuts stop 4 bytes short, because removing just the last row's 3 padding bytes gives a file
    // that "24 bit, last row without its padding" accepts.
    Bitmap target;
    std::string error;
    EXPECT_FALSE(ReadBmp(good.substr(0, length), target, error)) << "cut at " << length;
  }
}

// 40000 exceeds the 32768 side limit, and 32768 x 32768 exceeds the pixel count. The 12-byte core
// header has 16-bit sides, hence 65535. 8000 x 8000 is 64,000,000 pixels, under the limit, but its
// 24,000-byte rows need 192,000,000 bytes, and the file holds 12 bytes per row for two rows.
TEST(ReadBmp, RefusesHugeDeclaredSizesBeforeAllocating) {
  const std::string cases[] = {
      BmpBuilder().Size(40000, 1).Pixels(Rows24(false)).Build(),
      BmpBuilder().Size(1, -40000).Pixels(Rows24(false)).Build(),
      BmpBuilder().Size(32768, 32768).Pixels(Rows24(false)).Build(),
      BmpBuilder().Size(INT32_MAX, INT32_MAX).Pixels(Rows24(false)).Build(),
      BmpBuilder().HeaderSize(12).Size(65535, 65535).Pixels(Rows24(false)).Build(),
      // Within the limits, but the file cannot hold the uncompressed rows it declares.
      BmpBuilder().Size(8000, 8000).Pixels(Rows24(false)).Build(),
  };
  for (const std::string& bytes : cases) {
    Bitmap out;
    std::string error;
    // The probe starts after out and error exist, so it sees only what ReadBmp allocates; the
    // bound is 1 MiB.
    AllocationProbe probe;
    EXPECT_FALSE(ReadBmp(bytes, out, error));
    EXPECT_LT(probe.LargestBytes(), size_t{1} << 20);
  }
}

TEST(WriteBmp, WritesA24BitBottomUpFileWithPaddedRows) {
  const std::string bmp = WriteBmp(MakeBitmap({{kRed, Argb(0, 1, 2, 3)}, {kBlue, kWhite}}));
  // 54 bytes is the 14-byte file header plus the 40-byte info header. Each row of 2 pixels is 6
  // bytes padded to 8.
  ASSERT_EQ(bmp.size(), 54u + 2 * 8);
  // Reads a little-endian 32-bit field, as BMP stores them.
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(
        static_cast<uint8_t>(bmp[at]) | static_cast<uint8_t>(bmp[at + 1]) << 8 |
        static_cast<uint8_t>(bmp[at + 2]) << 16 | static_cast<uint8_t>(bmp[at + 3]) << 24);
  };
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  // Offsets 2, 10, 14, 18, 22, 28 and 30 are the file size, pixel offset, header size, width,
  // height, bit count and compression.
  EXPECT_EQ(u32(2), bmp.size());
  EXPECT_EQ(u32(10), 54u);
  EXPECT_EQ(u32(14), 40u);
  EXPECT_EQ(u32(18), 2u);
  EXPECT_EQ(u32(22), 2u);  // positive height: bottom-up
  EXPECT_EQ(bmp[28], 24);
  EXPECT_EQ(u32(30), 0u);  // uncompressed
  // The bottom row comes first, blue-green-red, padded to 8 bytes; alpha is dropped.
  EXPECT_EQ(bmp.substr(54), std::string("\xFF\x00\x00\xFF\xFF\xFF\x00\x00"
                                        "\x00\x00\xFF\x03\x02\x01\x00\x00",
                                        16));
  // An empty picture writes no bytes at all rather than a header with zero sizes.
  EXPECT_EQ(WriteBmp(Bitmap()), "");
}

TEST(WriteBmp, RoundTripsThroughTheReaderForEveryRowPadding) {
  // Widths 1 to 5 give rows of 3, 6, 9, 12 and 15 bytes, needing 1, 2, 3, 0 and 1 padding bytes,
  // so every amount of padding is written and read back.
  for (int width = 1; width <= 5; ++width) {
    for (int height = 1; height <= 3; ++height) {
      Bitmap picture(width, height);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          picture.SetPixel(x, y, Argb(x * 60, x * 50 + 3, y * 90 + 1, (x * 7 + y * 31) & 0xFF));
        }
      }
      Bitmap back;
      std::string error;
      ASSERT_TRUE(ReadBmp(WriteBmp(picture), back, error)) << error;
      // The writer drops alpha, so the original is made opaque before comparing with what the
      // reader returns.
      picture.DropAlpha();
      EXPECT_TRUE(SamePixels(back, picture)) << width << " x " << height;
    }
  }
}

}  // namespace
}  // namespace varneth
