// The 32-bit ARGB picture type.
#include "graphics/bitmap.h"

#include <algorithm>

namespace varneth {

Bitmap::Bitmap(int32_t width, int32_t height, uint32_t fill) {
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
}

void Bitmap::Fill(uint32_t argb) { std::fill(pixels_.begin(), pixels_.end(), argb); }

void Bitmap::DropAlpha() {
  for (uint32_t& p : pixels_) p |= 0xFF000000u;
}

void Bitmap::Clear() {
  width_ = height_ = 0;
  std::vector<uint32_t>().swap(pixels_);
}

}  // namespace varneth
