// How readable one colour is on another, and the nearest readable colour to a game's choice.
#pragma once

#include <cstdint>

namespace varneth {

// The contrast ratio of two opaque colours (0xAARRGGBB, alpha ignored), from 1 (the same
// luminance) to 21 (black and white), as readability guidelines measure it.
double ContrastRatio(uint32_t a, uint32_t b);

// `ink` itself when it reaches `minimum` on `ground`; otherwise `ink` mixed toward white or
// black (whichever the ground lets stand out more) just far enough to reach it.
uint32_t ReadableOn(uint32_t ink, uint32_t ground, double minimum = 4.5);

}  // namespace varneth
