// How readable one colour is on another, and the nearest readable colour to a game's choice.
#include "graphics/contrast.h"

#include <algorithm>
#include <cmath>

#include "graphics/bitmap.h"

namespace varneth {
namespace {

double Channel(uint32_t value) {
  double c = static_cast<double>(value & 0xFF) / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(uint32_t argb) {
  return 0.2126 * Channel(argb >> 16) + 0.7152 * Channel(argb >> 8) + 0.0722 * Channel(argb);
}

uint32_t Mix(uint32_t from, uint32_t to, int step, int steps) {
  auto channel = [&](int shift) {
    int a = static_cast<int>((from >> shift) & 0xFF), b = static_cast<int>((to >> shift) & 0xFF);
    return static_cast<uint32_t>(a + (b - a) * step / steps);
  };
  return Rgb(channel(16), channel(8), channel(0));
}

}  // namespace

double ContrastRatio(uint32_t a, uint32_t b) {
  double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

uint32_t ReadableOn(uint32_t ink, uint32_t ground, double minimum) {
  if (ContrastRatio(ink, ground) >= minimum) return ink;
  // Toward whichever end stands out more on this ground; white on black reaches 21.
  const uint32_t end =
      ContrastRatio(Rgb(255, 255, 255), ground) >= ContrastRatio(kOpaqueBlack, ground)
          ? Rgb(255, 255, 255)
          : kOpaqueBlack;
  constexpr int kSteps = 64;
  for (int step = 1; step <= kSteps; ++step) {
    uint32_t mixed = Mix(ink, end, step, kSteps);
    if (ContrastRatio(mixed, ground) >= minimum) return mixed;
  }
  return end;
}

}  // namespace varneth
