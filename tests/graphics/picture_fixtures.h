// Small pictures written with the real libraries, and a hand-made BMP builder, for the tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/bitmap.h"

namespace varneth::testing {

// A PNG of raw rows (each row already packed for the colour type and bit depth; 16-bit samples
// big-endian, as PNG stores them).
struct PngSpec {
  int width = 0;
  int height = 0;
  int colorType = 0;  // PNG_COLOR_TYPE_*
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<std::vector<uint8_t>> rows;
  std::vector<uint32_t> palette;      // 0xRRGGBB, for palette pictures
  std::vector<uint8_t> transparency;  // tRNS alphas of the palette entries
};
std::string WritePng(const PngSpec& wanted);
// An 8-bit RGBA PNG of the picture (alpha kept).
std::string WritePng(const Bitmap& picture);

struct JpegSpec {
  int quality = 100;
  bool grey = false;
  bool progressive = false;
};
std::string WriteJpeg(const Bitmap& picture, const JpegSpec& wanted = {});
// A CMYK JPEG of raw C, M, Y, K samples (4 per pixel); libjpeg marks it with an Adobe marker.
std::string WriteCmykJpeg(int width, int height, const std::vector<uint8_t>& samples);

struct GifSpec {
  int screenWidth = 0;
  int screenHeight = 0;
  int background = 0;
  std::vector<uint32_t> globalPalette;  // 0xRRGGBB; size a power of two, or empty for none
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool interlaced = false;
  std::vector<uint32_t> localPalette;
  std::vector<uint8_t> indexes;  // width * height, row-major
  int transparentIndex = -1;     // written in a graphics control extension when >= 0
  bool secondFrame = false;      // appends a second frame of index 0
};
std::string WriteGif(const GifSpec& wanted);

// Builds BMP files field by field, so tests can write every header and layout, valid or not.
class BmpBuilder {
 public:
  BmpBuilder& HeaderSize(uint32_t size);  // 12 core, 16..64 OS/2 2.x, 40 info, 52..124 V2..V5
  BmpBuilder& Size(int32_t width, int32_t height);
  BmpBuilder& BitCount(uint16_t bits);
  BmpBuilder& Compression(uint32_t compression);
  BmpBuilder& ColorsUsed(uint32_t count);
  BmpBuilder& Palette(std::vector<uint32_t> colors);  // 0xRRGGBB
  // Red, green, blue and alpha masks: in the header from V2 on, after an info header otherwise.
  BmpBuilder& Masks(std::vector<uint32_t> masks);
  BmpBuilder& PixelOffset(uint32_t offset);  // default: right after the palette
  BmpBuilder& Pixels(std::vector<uint8_t> bytes);
  std::string Build() const;

 private:
  uint32_t headerSize_ = 40;
  int32_t width_ = 1;
  int32_t height_ = 1;
  uint16_t bitCount_ = 24;
  uint32_t compression_ = 0;
  uint32_t colorsUsed_ = 0;
  std::vector<uint32_t> palette_;
  std::vector<uint32_t> masks_;
  int64_t pixelOffset_ = -1;
  std::vector<uint8_t> pixels_;
};

// A bitmap from rows of 0xAARRGGBB values.
Bitmap MakeBitmap(const std::vector<std::vector<uint32_t>>& rows);

// Same size and every channel of every pixel within `tolerance`; names the first pixel that is not.
::testing::AssertionResult SamePixels(const Bitmap& actual, const Bitmap& expected,
                                      int tolerance = 0);

// Writes `bytes` to `path`, replacing the file.
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace varneth::testing
