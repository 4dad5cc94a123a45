// A text painter of fixed metrics that records what it writes, for tests of text layout: every
// byte is `advance` pixels wide and a line is as high as the font's size.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/text_painter.h"

namespace varneth::testing {

// A text written at a place.
struct PlacedText {
  int32_t x = 0, y = 0;
  std::string text;
  friend bool operator==(const PlacedText&, const PlacedText&) = default;
};
inline void PrintTo(const PlacedText& p, std::ostream* os) {
  *os << "{" << p.x << "," << p.y << "," << p.text << "}";
}

class RecordingTextPainter : public TextPainter {
 public:
  struct Drawn {
    int32_t x = 0, y = 0;
    std::string text;
    FontSpec font;
    const Bitmap* target = nullptr;
    int32_t targetWidth = 0;  // the target's width when the text was written on it
  };

  explicit RecordingTextPainter(int32_t advance = 10) : advance(advance) {}

  TextExtent Measure(const FontSpec& font, std::string_view text) override {
    return {static_cast<int32_t>(text.size()) * advance, font.size};
  }
  void Draw(Bitmap& target, int32_t x, int32_t y, const FontSpec& font,
            std::string_view text) override {
    drawn.push_back({x, y, std::string(text), font, &target, target.Width()});
  }

  // Where each text was written, in order.
  std::vector<PlacedText> Placed() const {
    std::vector<PlacedText> placed;
    for (const Drawn& d : drawn) placed.push_back({d.x, d.y, d.text});
    return placed;
  }

  int32_t advance;
  std::vector<Drawn> drawn;
};

}  // namespace varneth::testing
