// The 32-bit ARGB picture type.
#include "graphics/bitmap.h"

#include <algorithm>
#include <new>

namespace varneth {

PictureSize ClampPictureSize(int64_t width, int64_t height, int64_t maxSide) {
  maxSide = std::clamp<int64_t>(maxSide, 1, kMaxPicturePixels);
  width = std::clamp<int64_t>(width, 1, maxSide);
  // The height bound depends on the clamped width: 16384 x 16384 becomes 16384 x 4096, since 64 Mi
  // pixels / 16384 = 4096.
  height = std::clamp<int64_t>(height, 1, std::min(maxSide, kMaxPicturePixels / width));
  return {static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

int32_t ClampCoordinate(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, -kMaxCoordinate, kMaxCoordinate));
}

Bitmap::Bitmap(int32_t width, int32_t height, uint32_t fill) {
  if (width <= 0 || height <= 0) return;
  auto size = [&] { return std::to_string(width) + " x " + std::to_string(height); };
  if (int64_t{width} * height > kMaxPicturePixels)
    throw PictureSizeError("picture too large (" + size() + ")");
  try {
    // The size_t casts keep the product from overflowing int32_t; bad_alloc becomes
    // PictureSizeError so callers catch one type.
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
  } catch (const std::bad_alloc&) {
    throw PictureSizeError("out of memory for a picture of " + size());
  }
  // The sides are set only after the pixels exist, so width_ and height_ always match pixels_.
  width_ = width;
  height_ = height;
}

void Bitmap::Fill(uint32_t argb) { std::fill(pixels_.begin(), pixels_.end(), argb); }

void Bitmap::DropAlpha() {
  for (uint32_t& p : pixels_) p |= 0xFF000000u;
}

void Bitmap::Clear() {
  width_ = height_ = 0;
  // Swapping with an empty vector gives the capacity back, which clear() alone would keep.
  std::vector<uint32_t>().swap(pixels_);
}

}  // namespace varneth
