// The Bitmap type and the PNG, JPEG and GIF decoders: exact pixels, and hostile input refused.
#include "graphics/picture_codecs.h"

#include <gtest/gtest.h>
#include <png.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "allocation_probe.h"
#include "picture_fixtures.h"

namespace varneth {
namespace {

using testing::AllocationProbe;
using testing::GifSpec;
using testing::JpegSpec;
using testing::MakeBitmap;
using testing::PngSpec;
using testing::SamePixels;
using testing::WriteGif;
using testing::WriteJpeg;
using testing::WritePng;

// No decoder may allocate anywhere near the size a hostile header declares.
constexpr size_t kSmallAllocation = size_t{4} << 20;

using Decoder = bool (*)(std::string_view, Bitmap&, std::string&);

// Decoding must fail with a reason and leave the target as it was.
void ExpectRefused(Decoder decode, std::string_view bytes, const std::string& what) {
  // The target is pre-filled so that a decoder which clears, resizes or partly writes it is caught
  // by the comparison with before.
  Bitmap target(2, 1, Rgb(1, 2, 3));
  const Bitmap before = target;
  std::string error;
  EXPECT_FALSE(decode(bytes, target, error)) << what;
  EXPECT_FALSE(error.empty()) << what;
  EXPECT_EQ(target, before) << what;
}

// Decodes bytes that declare a huge picture: refused, and nothing large allocated on the way.
void ExpectHugeRefused(Decoder decode, std::string_view bytes, const std::string& what) {
  Bitmap target;
  std::string error;
  // The probe is created after target and error, so it records only the decoder's own allocations;
  // the bound is kSmallAllocation, 4 MiB.
  AllocationProbe probe;
  EXPECT_FALSE(decode(bytes, target, error)) << what;
  EXPECT_LT(probe.LargestBytes(), kSmallAllocation) << what;
  EXPECT_FALSE(error.empty()) << what;
}

// The bitwise form of the CRC-32 that PNG chunks carry: the reflected polynomial 0xEDB88320, a
// start of all ones and a final inversion.
uint32_t Crc32(std::string_view bytes) {
  uint32_t crc = 0xFFFFFFFF;
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
  }
  return ~crc;
}

// Stores the most significant byte first, as PNG's integer fields are stored; bytes must already
// hold at least at + 4 characters.
void PutBigEndian32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

// A PNG whose IHDR declares another size, with the chunk's CRC made right again.
std::string WithPngSize(std::string png, uint32_t width, uint32_t height) {
  // Past the 8-byte signature, IHDR's length is at 8 and its type at 12. Width and height are at
  // 16 and 20, and the CRC at 29 covers the 4 type bytes and 13 data bytes, 17 from offset 12.
  PutBigEndian32(png, 16, width);
  PutBigEndian32(png, 20, height);
  PutBigEndian32(png, 29, Crc32(std::string_view(png).substr(12, 17)));
  return png;
}

// --- Bitmap ---

TEST(Bitmap, StoresRowMajorArgbWordsWithTheWidthAsStride) {
  // Three 4-byte words per row give 12 bytes per line; two rows give 24. Rgb sets alpha to 0xFF,
  // hence 0xFF010203.
  Bitmap picture(3, 2, Rgb(1, 2, 3));
  EXPECT_EQ(picture.Width(), 3);
  EXPECT_EQ(picture.Height(), 2);
  EXPECT_EQ(picture.BytesPerLine(), 12);
  EXPECT_EQ(picture.ByteSize(), 24u);
  EXPECT_EQ(picture.Pixel(2, 1), 0xFF010203u);
  picture.SetPixel(1, 1, Argb(0x80, 0x10, 0x20, 0x30));
  // The word of (x, y) is at y * width + x, here 1 * 3 + 1 = 4.
  EXPECT_EQ(picture.Data()[1 * 3 + 1], 0x80102030u);
  EXPECT_EQ(picture.Row(1)[1], 0x80102030u);
  // Memory order of a word is the machine's, as QImage::Format_ARGB32 expects.
  uint8_t bytes[4];
  // Word 4 is the pixel just set, 0x80102030; on a little-endian machine its bytes are 0x30, 0x20,
  // 0x10, 0x80.
  std::memcpy(bytes, &picture.Data()[4], 4);
  if constexpr (std::endian::native == std::endian::little) {
    EXPECT_EQ(bytes[0], 0x30);  // blue first
    EXPECT_EQ(bytes[3], 0x80);  // alpha last
  }
}

TEST(Bitmap, SinglePixelAccessIgnoresPointsOutside) {
  Bitmap picture(2, 2);
  // Each point lies outside the 2 x 2 picture, including the extreme int32 pair; writes are
  // dropped and reads give 0.
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {INT32_MIN, INT32_MAX}}) {
    picture.SetPixel(x, y, 0xFFFFFFFF);
    EXPECT_EQ(picture.Pixel(x, y), 0u);
  }
  // A default 2 x 2 Bitmap is all zero words, so equality shows that no out-of-range write landed
  // anywhere.
  EXPECT_EQ(picture, Bitmap(2, 2));
}

TEST(Bitmap, EmptyPicturesAndClearing) {
  EXPECT_TRUE(Bitmap().IsEmpty());
  EXPECT_TRUE(Bitmap(0, 5).IsEmpty());
  // A negative width gives an empty picture whose width reads as 0, not the negative value.
  EXPECT_TRUE(Bitmap(-3, 5).IsEmpty());
  EXPECT_EQ(Bitmap(-3, 5).Width(), 0);
  Bitmap picture(4, 4);
  picture.Clear();
  EXPECT_TRUE(picture.IsEmpty());
  EXPECT_EQ(picture.Width(), 0);
  EXPECT_EQ(picture.Height(), 0);
  // Reading from a cleared picture gives 0 instead of touching freed storage.
  EXPECT_EQ(picture.Pixel(0, 0), 0u);
}

TEST(Bitmap, FillAndDropAlpha) {
  Bitmap picture(2, 1);
  // Fill with alpha 0 followed by DropAlpha must give the opaque colour, keeping red, green and
  // blue as they were.
  picture.Fill(Argb(0, 9, 8, 7));
  picture.SetPixel(1, 0, Argb(0x40, 1, 2, 3));
  picture.DropAlpha();
  EXPECT_EQ(picture.Pixel(0, 0), Rgb(9, 8, 7));
  EXPECT_EQ(picture.Pixel(1, 0), Rgb(1, 2, 3));
}

TEST(PictureSize, SizesFromAGameAreClampedToWhatMayBeAllocated) {
  struct Case {
    int64_t width, height, maxSide;
    PictureSize expected;
  };
  // Using the pixel count as the side limit leaves, in effect, only the area limit to bind.
  const int64_t kAreaOnly = kMaxPicturePixels;
  // Sizes below 1, including the most negative, become 1. Each side is first cut to 16384; if the
  // area is still too large, the height is cut to the pixel count divided by the width, so 16384
  // wide leaves 4096 rows. With INT64_MAX x 3, the width alone reaches the pixel count and the
  // height becomes 1.
  const Case cases[] = {
      {596, 271, kMaxGameSide, {596, 271}},
      {0, 0, kMaxGameSide, {1, 1}},
      {-2147483648LL, INT64_MIN, kMaxGameSide, {1, 1}},
      {2000000000, 1, kMaxGameSide, {16384, 1}},
      {60000, 60000, kMaxGameSide, {16384, 4096}},  // each side, then 64 megapixels
      {16384, 16384, kMaxGameSide, {16384, 4096}},
      {INT64_MAX, INT64_MAX, kMaxGameSide, {16384, 4096}},
      {580, 2147483647, kAreaOnly, {580, static_cast<int32_t>(kMaxPicturePixels / 580)}},
      {INT64_MAX, 3, kAreaOnly, {static_cast<int32_t>(kMaxPicturePixels), 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    PictureSize size = ClampPictureSize(c.width, c.height, c.maxSide);
    EXPECT_EQ(size.width, c.expected.width);
    EXPECT_EQ(size.height, c.expected.height);
    // Whatever the case, the clamped area never exceeds kMaxPicturePixels.
    EXPECT_LE(int64_t{size.width} * size.height, kMaxPicturePixels);
  }
  // Coordinates are clamped symmetrically to plus or minus kMaxCoordinate; values inside pass
  // unchanged.
  EXPECT_EQ(ClampCoordinate(INT64_MIN), -kMaxCoordinate);
  EXPECT_EQ(ClampCoordinate(int64_t{INT32_MAX} + 5), kMaxCoordinate);
  EXPECT_EQ(ClampCoordinate(-17), -17);
}

TEST(Bitmap, AHugeSizeIsRefusedBeforeAnythingIsAllocated) {
  // One probe spans all three attempts, so none of them may allocate 1 MiB before throwing.
  AllocationProbe probe;
  for (auto [width, height] : {std::pair{65536, 65536}, std::pair{INT32_MAX, INT32_MAX},
                               std::pair{1, static_cast<int32_t>(kMaxPicturePixels) + 1}}) {
    // The outer parentheses keep the comma in Bitmap(width, height) from splitting the macro's
    // arguments. The last size is a single column one pixel over the count.
    EXPECT_THROW((void)Bitmap(width, height), PictureSizeError) << width << " x " << height;
  }
  EXPECT_LT(probe.LargestBytes(), size_t{1} << 20);
}

// From these cases, a side may reach 32768 and the area 32768 x 2048 = 8192 x 8192 = 67,108,864
// pixels; sides below 1 are refused.
TEST(PictureSize, LimitsEachSideAndThePixelCount) {
  std::string error;
  EXPECT_TRUE(CheckPictureSize(1, 1, error));
  EXPECT_TRUE(CheckPictureSize(32768, 2048, error));
  EXPECT_TRUE(CheckPictureSize(8192, 8192, error));
  EXPECT_FALSE(CheckPictureSize(32769, 1, error));
  EXPECT_FALSE(CheckPictureSize(1, 32769, error));
  EXPECT_FALSE(CheckPictureSize(32768, 2049, error));
  EXPECT_FALSE(CheckPictureSize(0, 5, error));
  EXPECT_FALSE(CheckPictureSize(5, -1, error));
  EXPECT_FALSE(CheckPictureSize(INT64_MAX, INT64_MAX, error));
  // The message checked is the one present after the last, oversized call.
  EXPECT_NE(error.find("large"), std::string::npos);
}

// --- PNG ---

struct PngCase {
  const char* name;
  PngSpec picture;
  Bitmap expected;
};

// A PngSpec lists width, height, colour type, bit depth, interlacing, the rows of raw samples, the
// palette as 0xRRGGBB and the tRNS alphas.
std::vector<PngCase> PngCases() {
  std::vector<PngCase> cases;
  cases.push_back(
      {"rgb8",
       {2,
        2,
        PNG_COLOR_TYPE_RGB,
        8,
        false,
        {{255, 0, 0, 0, 255, 0}, {0, 0, 255, 128, 128, 128}},
        {},
        {}},
       MakeBitmap({{Rgb(255, 0, 0), Rgb(0, 255, 0)}, {Rgb(0, 0, 255), Rgb(128, 128, 128)}})});
  cases.push_back(
      {"rgba8 keeps alpha",
       {2, 1, PNG_COLOR_TYPE_RGBA, 8, false, {{10, 20, 30, 0x80, 40, 50, 60, 0}}, {}, {}},
       MakeBitmap({{Argb(0x80, 10, 20, 30), Argb(0, 40, 50, 60)}})});
  cases.push_back({"grey8",
                   {3, 1, PNG_COLOR_TYPE_GRAY, 8, false, {{0, 0x7F, 0xFF}}, {}, {}},
                   MakeBitmap({{Rgb(0, 0, 0), Rgb(0x7F, 0x7F, 0x7F), Rgb(255, 255, 255)}})});
  {
    const uint32_t k = Rgb(0, 0, 0), w = Rgb(255, 255, 255);
    // Ten 1-bit samples need two bytes, most significant bit first; 1011 then 0000 01 gives the
    // row shown, and the last 6 bits are padding.
    cases.push_back({"grey1, ten pixels over two bytes",
                     {10, 1, PNG_COLOR_TYPE_GRAY, 1, false, {{0b10110000, 0b01000000}}, {}, {}},
                     MakeBitmap({{w, k, w, w, k, k, k, k, k, w}})});
  }
  // Grey 0x40 with alpha 0x80 spreads to all three channels; alpha 0xFF gives an opaque Rgb.
  cases.push_back({"grey and alpha",
                   {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {{0x40, 0x80, 0xC0, 0xFF}}, {}, {}},
                   MakeBitmap({{Argb(0x80, 0x40, 0x40, 0x40), Rgb(0xC0, 0xC0, 0xC0)}})});
  // The nibbles are 0, 1, 2 and padding. tRNS gives index 0 alpha 0 and index 1 alpha 0x80; index
  // 2 has no tRNS entry and stays opaque.
  cases.push_back({"palette4 with tRNS",
                   {3,
                    1,
                    PNG_COLOR_TYPE_PALETTE,
                    4,
                    false,
                    {{0x01, 0x20}},
                    {0xFF0000, 0x00FF00, 0x0000FF},
                    {0x00, 0x80}},
                   MakeBitmap({{Argb(0, 255, 0, 0), Argb(0x80, 0, 255, 0), Rgb(0, 0, 255)}})});
  // Each 16-bit sample must become one 8-bit level: 0xFFFF to 255, 0x8080 to 128, 0x0101 to 1,
  // 0xFEFF to 254 and 0x7F7F to 127.
  cases.push_back({"rgb16 scaled with rounding",
                   {2,
                    1,
                    PNG_COLOR_TYPE_RGB,
                    16,
                    false,
                    {{0xFF, 0xFF, 0, 0, 0x80, 0x80, 0x01, 0x01, 0xFE, 0xFF, 0x7F, 0x7F}},
                    {},
                    {}},
                   MakeBitmap({{Rgb(255, 0, 128), Rgb(1, 254, 127)}})});
  {
    // At 9 x 9, every one of the seven Adam7 passes holds pixels, and each pixel's colour depends
    // on its x and y, so a pixel put in the wrong place shows.
    PngSpec picture{9, 9, PNG_COLOR_TYPE_RGB, 8, true, {}, {}, {}};
    Bitmap expected(9, 9);
    for (int y = 0; y < 9; ++y) {
      std::vector<uint8_t> row;
      for (int x = 0; x < 9; ++x) {
        uint8_t r = x * 28, g = y * 28, b = (x + y) * 14;
        row.insert(row.end(), {r, g, b});
        expected.SetPixel(x, y, Rgb(r, g, b));
      }
      picture.rows.push_back(row);
    }
    cases.push_back({"rgb8 interlaced", picture, expected});
  }
  return cases;
}

TEST(DecodePng, GivesExactPixelsForEachColourTypeAndDepth) {
  for (const PngCase& c : PngCases()) {
    Bitmap out;
    std::string error;
    ASSERT_TRUE(DecodePng(WritePng(c.picture), out, error)) << c.name << ": " << error;
    EXPECT_TRUE(SamePixels(out, c.expected)) << c.name;
  }
}

TEST(DecodePng, RefusesDamagedFiles) {
  // A two-pixel file; the cases below damage it one way each.
  const std::string good = WritePng(MakeBitmap({{Rgb(1, 2, 3), Rgb(4, 5, 6)}}));
  ExpectRefused(DecodePng, "", "empty");
  ExpectRefused(DecodePng, "GIF89a not a png", "other format");
  ExpectRefused(DecodePng, good.substr(0, 8), "signature only");
  std::string badCrc = good;
  // Byte 17 lies in IHDR's width field, and the CRC is left stale, so only the checksum is wrong.
  badCrc[17] ^= 0x01;  // inside IHDR's width
  ExpectRefused(DecodePng, badCrc, "IHDR CRC");
  std::string badDepth = good;
  // Byte 24 is the bit depth. The CRC is recomputed so that the depth alone is what must be
  // refused.
  badDepth[24] = 3;  // no colour type has 3-bit samples
  PutBigEndian32(badDepth, 29, Crc32(std::string_view(badDepth).substr(12, 17)));
  ExpectRefused(DecodePng, badDepth, "bit depth 3");
  // WithPngSize repairs the CRC, so the zero width itself is the fault.
  ExpectRefused(DecodePng, WithPngSize(good, 0, 1), "zero width");
  // Every cut before the end of the image data (the last 12 bytes are IEND).
  for (size_t length = 0; length + 12 < good.size(); ++length) {
    ExpectRefused(DecodePng, good.substr(0, length), "cut at " + std::to_string(length));
  }
}

TEST(DecodePng, RefusesHugeDeclaredSizesBeforeAllocating) {
  // From a 1 x 1 file: 40000 is over the 32768 side limit; 32768 squared is over the pixel count;
  // 0x7FFFFFFF is the largest size PNG allows; and 8000 x 8000 = 64,000,000 is under the count but
  // far beyond this file's data.
  const std::string good = WritePng(MakeBitmap({{Rgb(1, 2, 3)}}));
  ExpectHugeRefused(DecodePng, WithPngSize(good, 40000, 1), "side over the limit");
  ExpectHugeRefused(DecodePng, WithPngSize(good, 32768, 32768), "too many pixels");
  ExpectHugeRefused(DecodePng, WithPngSize(good, 0x7FFFFFFF, 0x7FFFFFFF), "largest PNG size");
  // Allowed by the limits, but no file this short can hold so much image data.
  ExpectHugeRefused(DecodePng, WithPngSize(good, 8000, 8000), "short file, large size");
}

// --- JPEG ---

Bitmap Quadrants() {
  // 16 x 16 in four 8 x 8 quadrants, so every colour edge falls on an 8-pixel boundary and the
  // lossy round trip stays near each original colour.
  Bitmap picture(16, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      uint32_t c = y < 8 ? (x < 8 ? Rgb(255, 0, 0) : Rgb(0, 255, 0))
                         : (x < 8 ? Rgb(0, 0, 255) : Rgb(255, 255, 255));
      picture.SetPixel(x, y, c);
    }
  }
  return picture;
}

TEST(DecodeJpeg, DecodesBaselineProgressiveAndGreyPicturesCloseToTheOriginal) {
  struct Case {
    const char* name;
    JpegSpec picture;
  };
  // From the cases shown, the JpegSpec fields are quality, grey and progressive; the default is
  // baseline colour. The last argument of SamePixels is the slack allowed for compression loss.
  for (const Case& c : {Case{"baseline", {}}, Case{"progressive", {100, false, true}}}) {
    Bitmap out;
    std::string error;
    ASSERT_TRUE(DecodeJpeg(WriteJpeg(Quadrants(), c.picture), out, error)) << c.name << error;
    EXPECT_TRUE(SamePixels(out, Quadrants(), 8)) << c.name;
  }
  // The left 8 x 8 block is dark and the right one mid grey, a step a grey-only decoder must keep
  // within a slack of 4.
  Bitmap grey(16, 8, Rgb(0x80, 0x80, 0x80));
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) grey.SetPixel(x, y, Rgb(0x10, 0x10, 0x10));
  }
  Bitmap out;
  std::string error;
  ASSERT_TRUE(DecodeJpeg(WriteJpeg(grey, {100, true, false}), out, error)) << error;
  EXPECT_TRUE(SamePixels(out, grey, 4));
}

TEST(DecodeJpeg, ConvertsAdobeCmykToRgb) {
  // Adobe CMYK is stored inverted, 255 meaning no ink: (255, 0, 255, 255) is magenta ink alone,
  // and (0, 0, 0, 0) full ink of all four, black.
  std::vector<uint8_t> samples;
  // Four samples per pixel over 16 x 8; the left half is magenta ink alone, and the right half
  // full ink, which must come out black.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      if (x < 8) {
        samples.insert(samples.end(), {255, 0, 255, 255});
      } else {
        samples.insert(samples.end(), {0, 0, 0, 0});
      }
    }
  }
  Bitmap expected(16, 8, Rgb(0, 0, 0));
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) expected.SetPixel(x, y, Rgb(255, 0, 255));
  }
  Bitmap out;
  std::string error;
  ASSERT_TRUE(DecodeJpeg(testing::WriteCmykJpeg(16, 8, samples), out, error)) << error;
  EXPECT_TRUE(SamePixels(out, expected, 8));
}

TEST(DecodeJpeg, RefusesDamagedAndTruncatedFiles) {
  const std::string good = WriteJpeg(Quadrants());
  ExpectRefused(DecodeJpeg, "", "empty");
  ExpectRefused(DecodeJpeg, "\xFF", "one byte");
  // 0xFF 0xD8 is the JPEG start marker; with nothing after it, there is no frame to decode.
  ExpectRefused(DecodeJpeg, "\xFF\xD8", "start marker only");
  ExpectRefused(DecodeJpeg, "\x89PNG\r\n\x1A\n", "other format");
  // A frame header whose length field is 2 leaves no room for its precision, size and components;
  // the filler bytes give the reader something to misread.
  ExpectRefused(DecodeJpeg, std::string("\xFF\xD8\xFF\xC0\x00\x02", 6) + std::string(40, '\x55'),
                "broken frame header");
  // Cuts in steps of 7 through the first half of the file; none of them may decode.
  for (size_t length = 0; length < good.size() / 2; length += 7) {
    ExpectRefused(DecodeJpeg, good.substr(0, length), "cut at " + std::to_string(length));
  }
}

TEST(DecodeJpeg, RefusesHugeDeclaredSizesBeforeAllocating) {
  std::string jpeg = WriteJpeg(Quadrants());
  // The default encoding is baseline, so its frame header begins with the 0xFF 0xC0 marker.
  size_t sof = jpeg.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  auto withSize = [&](uint16_t width, uint16_t height) {
    std::string patched = jpeg;
    // Past the marker come a 2-byte length and a precision byte, then the height and width, each 2
    // bytes big-endian.
    patched[sof + 5] = static_cast<char>(height >> 8);
    patched[sof + 6] = static_cast<char>(height);
    patched[sof + 7] = static_cast<char>(width >> 8);
    patched[sof + 8] = static_cast<char>(width);
    return patched;
  };
  // 40000 is over the 32768 side limit, 30000 squared is 900,000,000 pixels, and 65535 is the
  // largest size the 16-bit fields hold.
  ExpectHugeRefused(DecodeJpeg, withSize(40000, 16), "side over the limit");
  ExpectHugeRefused(DecodeJpeg, withSize(30000, 30000), "too many pixels");
  ExpectHugeRefused(DecodeJpeg, withSize(65535, 65535), "largest JPEG size");
}

// --- GIF ---

const std::vector<uint32_t> kFourColours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

TEST(DecodeGif, DecodesTheFirstFrameExactly) {
  const uint32_t r = Rgb(255, 0, 0), g = Rgb(0, 255, 0), b = Rgb(0, 0, 255), w = Rgb(255, 255, 255);
  struct Case {
    const char* name;
    GifSpec picture;
    Bitmap expected;
  };
  std::vector<Case> cases;
  // Screen and frame are the same size, and the indexes are row-major into the four global
  // colours.
  GifSpec plain;
  plain.screenWidth = plain.width = 4;
  plain.screenHeight = plain.height = 3;
  plain.globalPalette = kFourColours;
  plain.indexes = {0, 1, 2, 3, 3, 2, 1, 0, 0, 0, 3, 3};
  cases.push_back({"plain", plain, MakeBitmap({{r, g, b, w}, {w, b, g, r}, {r, r, w, w}})});

  GifSpec twoFrames = plain;
  twoFrames.secondFrame = true;
  // Only the first frame is decoded, so a second one must change nothing.
  cases.push_back({"second frame ignored", twoFrames, cases[0].expected});

  GifSpec transparent = plain;
  transparent.transparentIndex = 1;
  // The transparent index does not make its pixels transparent; they keep the opaque palette
  // colour.
  cases.push_back({"transparent index keeps its colour", transparent, cases[0].expected});

  GifSpec local = plain;
  local.localPalette = {0x000000, 0x111111, 0x222222, 0x333333};
  const uint32_t k0 = Rgb(0, 0, 0), k1 = Rgb(0x11, 0x11, 0x11), k2 = Rgb(0x22, 0x22, 0x22),
                 k3 = Rgb(0x33, 0x33, 0x33);
  // The local table replaces the global one for this frame's indexes.
  cases.push_back({"local palette wins", local,
                   MakeBitmap({{k0, k1, k2, k3}, {k3, k2, k1, k0}, {k0, k0, k3, k3}})});

  GifSpec interlaced;
  interlaced.screenWidth = interlaced.width = 2;
  interlaced.screenHeight = interlaced.height = 10;
  interlaced.globalPalette = kFourColours;
  interlaced.interlaced = true;
  // Ten rows reach all four GIF interlace passes (rows 0 and 8, then 4, then 2 and 6, then the odd
  // rows). Each row's pair of indexes differs from its neighbours', so a row put out of order
  // shows.
  Bitmap stripes(2, 10);
  for (int y = 0; y < 10; ++y) {
    interlaced.indexes.push_back(static_cast<uint8_t>(y % 4));
    interlaced.indexes.push_back(static_cast<uint8_t>(3 - y % 4));
    stripes.SetPixel(0, y,
                     Rgb(kFourColours[y % 4] >> 16, kFourColours[y % 4] >> 8 & 0xFF,
                         kFourColours[y % 4] & 0xFF));
    stripes.SetPixel(1, y,
                     Rgb(kFourColours[3 - y % 4] >> 16, kFourColours[3 - y % 4] >> 8 & 0xFF,
                         kFourColours[3 - y % 4] & 0xFF));
  }
  cases.push_back({"interlaced", interlaced, stripes});

  GifSpec placed;
  placed.screenWidth = 4;
  placed.screenHeight = 3;
  // The background index 2 is blue, and it fills the screen around the 2 x 2 frame placed at (1,
  // 1).
  placed.background = 2;
  placed.globalPalette = kFourColours;
  placed.left = 1;
  placed.top = 1;
  placed.width = placed.height = 2;
  placed.indexes = {0, 1, 3, 0};
  cases.push_back({"frame placed on the screen's background", placed,
                   MakeBitmap({{b, b, b, b}, {b, r, g, b}, {b, w, r, b}})});

  for (const Case& c : cases) {
    Bitmap out;
    std::string error;
    ASSERT_TRUE(DecodeGif(WriteGif(c.picture), out, error)) << c.name << ": " << error;
    EXPECT_TRUE(SamePixels(out, c.expected)) << c.name;
  }
}

TEST(DecodeGif, GrowsAScreenTooSmallForTheFrame) {
  GifSpec picture;
  picture.screenWidth = picture.width = 3;
  picture.screenHeight = picture.height = 2;
  picture.globalPalette = kFourColours;
  picture.indexes = {0, 1, 2, 2, 1, 0};
  std::string gif = WriteGif(picture);
  // The screen's width and height are 16-bit little-endian at offsets 6 and 8; the output must
  // grow to the 3 x 2 frame, keeping index 0, red, at (2, 1).
  gif[6] = 1;  // the screen becomes 1 x 1
  gif[7] = 0;
  gif[8] = 1;
  gif[9] = 0;
  Bitmap out;
  std::string error;
  ASSERT_TRUE(DecodeGif(gif, out, error)) << error;
  EXPECT_EQ(out.Width(), 3);
  EXPECT_EQ(out.Height(), 2);
  EXPECT_EQ(out.Pixel(2, 1), Rgb(255, 0, 0));
}

TEST(DecodeGif, IndexesBeyondThePaletteGiveBlack) {
  // Written with a four-colour local palette, which is then removed: the two-colour global one
  // is left for indexes up to 3.
  GifSpec picture;
  picture.screenWidth = picture.width = 4;
  picture.screenHeight = picture.height = 1;
  picture.globalPalette = {0x102030, 0x405060};
  picture.localPalette = kFourColours;
  picture.indexes = {0, 1, 2, 3};
  std::string gif = WriteGif(picture);
  // The image descriptor follows the 13-byte header and screen descriptor and the 6 bytes of the
  // two-colour global table.
  const size_t descriptor = 13 + 6;
  ASSERT_EQ(gif[descriptor], ',');
  // Offset 9 of the descriptor is its flags byte; zero clears the local table flag and its size.
  gif[descriptor + 9] = 0;            // no local palette
  gif.erase(descriptor + 10, 4 * 3);  // and its entries gone
  Bitmap out;
  std::string error;
  ASSERT_TRUE(DecodeGif(gif, out, error)) << error;
  // Indexes 2 and 3 lie past the two global entries and must give opaque black.
  EXPECT_TRUE(SamePixels(out, MakeBitmap({{Rgb(0x10, 0x20, 0x30), Rgb(0x40, 0x50, 0x60),
                                           kOpaqueBlack, kOpaqueBlack}})));
}

TEST(DecodeGif, RefusesDamagedAndTruncatedFiles) {
  GifSpec picture;
  picture.screenWidth = picture.width = 4;
  picture.screenHeight = picture.height = 3;
  picture.globalPalette = kFourColours;
  picture.indexes = {0, 1, 2, 3, 3, 2, 1, 0, 0, 0, 3, 3};
  const std::string good = WriteGif(picture);
  ExpectRefused(DecodeGif, "", "empty");
  ExpectRefused(DecodeGif, "GIF89a", "signature only");
  ExpectRefused(DecodeGif, "GIF88a" + good.substr(6), "unknown version");
  // 13 + 12 is the header plus the four-colour global table; a trailer or an unknown byte follows
  // it with no frame.
  ExpectRefused(DecodeGif, good.substr(0, 13 + 12) + ";", "no picture before the trailer");
  ExpectRefused(DecodeGif, good.substr(0, 13 + 12) + "?", "unknown record");
  // Screen and frame without any colour table: one pixel of index 0.
  const std::string noPalette(
      "GIF89a\x01\x00\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00"
      "\x00\x02\x02\x44\x01\x00;",
      29);
  ExpectRefused(DecodeGif, noPalette, "no colour table");
  // Offsets size - 5 and size - 4 lie before the block terminator and trailer, inside the LZW
  // data.
  std::string badCode = good;
  badCode[good.size() - 4] = '\xFF';  // inside the LZW data
  badCode[good.size() - 5] = '\xFF';
  // Damaged LZW data may still decode to some picture; it only must not crash.
  Bitmap out;
  std::string error;
  // Only a decode that succeeds is checked, and then only for the frame's width.
  if (DecodeGif(badCode, out, error)) {
    EXPECT_EQ(out.Width(), 4);
  }
  // The trailer ";" alone may be missing; every shorter cut loses picture data.
  for (size_t length = 0; length + 1 < good.size(); ++length) {
    ExpectRefused(DecodeGif, good.substr(0, length), "cut at " + std::to_string(length));
  }
}

TEST(DecodeGif, RefusesHugeDeclaredSizesBeforeAllocating) {
  GifSpec picture;
  picture.screenWidth = picture.width = 1;
  picture.screenHeight = picture.height = 1;
  picture.globalPalette = {0, 0xFFFFFF};
  picture.indexes = {1};
  const std::string gif = WriteGif(picture);
  // Sets the screen size at offsets 6 and 8, little-endian, on a valid 1 x 1 file.
  auto withScreen = [&](uint16_t width, uint16_t height) {
    std::string patched = gif;
    patched[6] = static_cast<char>(width);
    patched[7] = static_cast<char>(width >> 8);
    patched[8] = static_cast<char>(height);
    patched[9] = static_cast<char>(height >> 8);
    return patched;
  };
  ExpectHugeRefused(DecodeGif, withScreen(65535, 65535), "largest screen");
  ExpectHugeRefused(DecodeGif, withScreen(32768, 32768), "too many pixels");
  // A frame placed far out grows the screen beyond the limit.
  std::string farFrame = gif;
  const size_t descriptor = 13 + 6;
  ASSERT_EQ(farFrame[descriptor], ',');
  // Offsets 1 and 2 of the descriptor are the frame's left position, 0xFFFF; a 1-pixel frame there
  // needs a screen 65536 wide, over the 32768 side limit.
  farFrame[descriptor + 1] = '\xFF';
  farFrame[descriptor + 2] = '\xFF';
  ExpectHugeRefused(DecodeGif, farFrame, "frame at x 65535");
}

}  // namespace
}  // namespace varneth
