// Fonts and the painter that measures and writes text on bitmaps: the main window, the extra
// windows and the arcade all write their text through it; the toolkit supplies the real one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/bitmap.h"

namespace varneth {

// A font as the widgets and the buffers' canvases take it.
struct FontSpec {
  std::string name;  // empty: the toolkit's default
  int32_t size = 10;
  uint32_t color = kOpaqueBlack;
  bool bold = false, italic = false, underline = false;

  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// The style letters of the settings and of the style commands, read by position: "B" bold,
// "I" italic, "U" underline, upper case only.
inline void ApplyStyleLetters(std::string_view letters, FontSpec& font) {
  font.bold = letters.size() > 0 && letters[0] == 'B';
  font.italic = letters.size() > 1 && letters[1] == 'I';
  font.underline = letters.size() > 2 && letters[2] == 'U';
}

struct TextExtent {
  int32_t width = 0, height = 0;
};

// Measures and writes text (Windows-1252 bytes, as the game wrote them) on a bitmap.
class TextPainter {
 public:
  virtual ~TextPainter() = default;
  virtual TextExtent Measure(const FontSpec& font, std::string_view text) = 0;
  virtual void Draw(Bitmap& target, int32_t x, int32_t y, const FontSpec& font,
                    std::string_view text) = 0;
};

// Without a toolkit: an estimate of the extent, and nothing written.
class EstimatingTextPainter : public TextPainter {
 public:
  TextExtent Measure(const FontSpec& font, std::string_view text) override;
  void Draw(Bitmap&, int32_t, int32_t, const FontSpec&, std::string_view) override {}
};

}  // namespace varneth
