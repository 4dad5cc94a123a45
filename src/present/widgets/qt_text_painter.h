// Text measured and written on bitmaps with Qt's fonts.
#pragma once

#include <QPainter>

#include "present/screen/display.h"

namespace varneth {

// `text` (Windows-1252) with its top-left corner at (x, y) of the painter's coordinates, as the
// text painter writes it on bitmaps.
void DrawTextAt(QPainter& painter, int32_t x, int32_t y, const FontSpec& font,
                std::string_view text);

class QtTextPainter : public TextPainter {
 public:
  TextExtent Measure(const FontSpec& font, std::string_view text) override;
  void Draw(Bitmap& target, int32_t x, int32_t y, const FontSpec& font,
            std::string_view text) override;
};

}  // namespace varneth
