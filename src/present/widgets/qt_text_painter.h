// Text measured and written on bitmaps with Qt's fonts.
#pragma once

#include "present/screen/display.h"

namespace varneth {

class QtTextPainter : public TextPainter {
 public:
  TextExtent Measure(const FontSpec& font, std::string_view text) override;
  void Draw(Bitmap& target, int32_t x, int32_t y, const FontSpec& font,
            std::string_view text) override;
};

}  // namespace varneth
