// The one 32-bit picture type of the player: ARGB pixels in a plain row-major array.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace varneth {

// Packs a colour as 0xAARRGGBB.
constexpr uint32_t Argb(uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue) {
  return (alpha & 0xFF) << 24 | (red & 0xFF) << 16 | (green & 0xFF) << 8 | (blue & 0xFF);
}
// An opaque colour (alpha 255).
constexpr uint32_t Rgb(uint32_t red, uint32_t green, uint32_t blue) {
  return Argb(255, red, green, blue);
}
inline constexpr uint32_t kOpaqueBlack = 0xFF000000;

// No picture holds more than kMaxPicturePixels pixels (256 MB of ARGB): the decoders refuse
// larger files and sizes from a game are cut down to it, since a game's numbers are data from
// strangers and an allocation past this would exhaust the machine rather than fail.
inline constexpr int64_t kMaxPicturePixels = int64_t{64} << 20;
// The longest side of an area or picture whose size a game sets (window, panel, screen, canvas).
inline constexpr int32_t kMaxGameSide = 16384;
// Coordinates from a game are kept within +-kMaxCoordinate, so that a sum of a few of them (a
// position plus a size plus a margin) still fits an int32_t; anything that far out is off every
// picture anyway.
inline constexpr int32_t kMaxCoordinate = 1 << 28;

struct PictureSize {
  int32_t width = 0, height = 0;
};
// A width x height from a game, made safe to allocate: each side from 1 to `maxSide`, then the
// height cut down so that the picture holds at most kMaxPicturePixels pixels.
PictureSize ClampPictureSize(int64_t width, int64_t height, int64_t maxSide = kMaxGameSide);
// A coordinate from a game's numbers (or a sum of them), saturated to +-kMaxCoordinate.
int32_t ClampCoordinate(int64_t value);

// Thrown when a picture is asked for beyond kMaxPicturePixels, or when its memory is not there.
class PictureSizeError : public std::runtime_error {
 public:
  explicit PictureSizeError(const std::string& what) : std::runtime_error(what) {}
};

// A picture of Width() x Height() pixels. Each pixel is one uint32_t holding 0xAARRGGBB in the
// machine's byte order (alpha 255 is opaque, 0 fully transparent; colours are not premultiplied).
// Rows follow each other top to bottom with no padding, so the stride is Width() pixels, or
// BytesPerLine() == 4 * Width() bytes, and pixel (x, y) is Data()[y * Width() + x]. This is exactly
// the memory of a QImage::Format_ARGB32 image: QImage(reinterpret_cast<uchar*>(Data()), Width(),
// Height(), BytesPerLine(), QImage::Format_ARGB32) wraps it without copying.
class Bitmap {
 public:
  Bitmap() = default;
  // A picture filled with `fill`. A negative or zero side gives an empty picture. More than
  // kMaxPicturePixels pixels, or memory that cannot be had, throws PictureSizeError: the caller
  // reports it instead of the process aborting or being killed for its memory.
  Bitmap(int32_t width, int32_t height, uint32_t fill = kOpaqueBlack);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t BytesPerLine() const { return width_ * 4; }
  size_t ByteSize() const { return pixels_.size() * sizeof(uint32_t); }
  bool IsEmpty() const { return pixels_.empty(); }
  bool Contains(int32_t x, int32_t y) const {
    return static_cast<uint32_t>(x) < static_cast<uint32_t>(width_) &&
           static_cast<uint32_t>(y) < static_cast<uint32_t>(height_);
  }

  // Script coordinates come from game authors, so single-pixel access is checked: reading outside
  // gives 0 and writing outside does nothing. Loops over many pixels use Row() or Data().
  uint32_t Pixel(int32_t x, int32_t y) const { return Contains(x, y) ? pixels_[Index(x, y)] : 0; }
  void SetPixel(int32_t x, int32_t y, uint32_t argb) {
    if (Contains(x, y)) pixels_[Index(x, y)] = argb;
  }

  // Unchecked access to row y (0 <= y < Height()) and to the whole pixel array.
  uint32_t* Row(int32_t y) { return pixels_.data() + Index(0, y); }
  const uint32_t* Row(int32_t y) const { return pixels_.data() + Index(0, y); }
  uint32_t* Data() { return pixels_.data(); }
  const uint32_t* Data() const { return pixels_.data(); }

  void Fill(uint32_t argb);
  // Makes every pixel opaque, keeping its colour.
  void DropAlpha();
  // Becomes 0 x 0 and gives its memory back.
  void Clear();

  friend bool operator==(const Bitmap&, const Bitmap&) = default;

 private:
  size_t Index(int32_t x, int32_t y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
  }

  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<uint32_t> pixels_;
};

}  // namespace varneth
