// Colour texts: the hexadecimal digits, and the three forms that games write colours in.
#include "graphics/colour_text.h"

#include "graphics/bitmap.h"

namespace varneth {
int HexDigit(char c) {
  return c >= '0' && c <= '9'   ? c - '0'
         : c >= 'a' && c <= 'f' ? c - 'a' + 10
         : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                : -1;
}

namespace {

// One to `most` hexadecimal digits as one number.
std::optional<uint32_t> HexNumber(std::string_view text, size_t most) {
  if (text.empty() || text.size() > most) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  return value;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<uint32_t> ParseColourText(std::string_view text, ColourForm form,
                                        std::string* digits) {
  switch (form) {
    case ColourForm::kPairs: {
      // The pairs rearranged into blue, green, red order and read as one number.
      auto pair = [&](size_t pos) { return pos < text.size() ? text.substr(pos, 2) : ""; };
      std::string bgrText = std::string(pair(4)) + std::string(pair(2)) + std::string(pair(0));
      std::optional<uint32_t> bgr = HexNumber(bgrText, 6);
      if (digits) *digits = std::move(bgrText);
      if (!bgr) return std::nullopt;
      return Rgb(*bgr & 0xFF, (*bgr >> 8) & 0xFF, (*bgr >> 16) & 0xFF);
    }
    case ColourForm::kFromLeft: {
      text = Trimmed(text);
      std::optional<uint32_t> value = HexNumber(text, 6);
      if (!value) return std::nullopt;
      return kOpaqueBlack | *value << 4 * (6 - text.size());
    }
    case ColourForm::kNumber:
      return HexNumber(text, 8);
  }
  return std::nullopt;
}

}  // namespace varneth
