// The painter that stands in for the toolkit's: an estimate of a text's extent.
#include "graphics/text_painter.h"

namespace varneth {

TextExtent EstimatingTextPainter::Measure(const FontSpec& font, std::string_view text) {
  // About the average advance and line height of a proportional font.
  // In 64 bits and saturated: the size and the text are a game's.
  int64_t size = font.size > 0 ? font.size : 10;
  return {ClampCoordinate(static_cast<int64_t>(text.size()) * size * 3 / 5 + 1),
          ClampCoordinate(size * 3 / 2)};
}

}  // namespace varneth
