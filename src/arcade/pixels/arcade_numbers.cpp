// The failure texts, the arcade scale and the colour texts of the arcade drawing commands.
#include "arcade/pixels/arcade_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace varneth {
namespace {

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool AllHex(std::string_view digits) {
  return !digits.empty() && std::all_of(digits.begin(), digits.end(), IsHexDigit);
}
// Up to eight hexadecimal digits as a number (longer runs keep their last eight, as a 32-bit
// register would).
uint32_t HexValue(std::string_view digits) {
  uint32_t value = 0;
  for (char c : digits) {
    uint32_t d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    value = value << 4 | d;
  }
  return value;
}

}  // namespace

ArcadeFailure DivisionByZero() { return std::string("Divis\xE3o por zero"); }

ArcadeFailure NotAnInteger(std::string_view text) {
  return "'" + std::string(text) + "' n\xE3o \xE9 um valor inteiro v\xE1lido";
}

int32_t ScaledBy(int64_t value, double scale) {
  double v = static_cast<double>(value) * scale;
  if (std::isnan(v)) return 0;
  v = std::clamp(v, -static_cast<double>(kMaxCoordinate), static_cast<double>(kMaxCoordinate));
  return static_cast<int32_t>(std::trunc(v));
}

Rect ScaledRect(int64_t x, int64_t y, int64_t width, int64_t height, double scale) {
  return {ScaledBy(x, scale), ScaledBy(y, scale), ScaledBy(width, scale), ScaledBy(height, scale)};
}

Rect Between(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  int32_t left = std::min(x1, x2), top = std::min(y1, y2);
  return {left, top, ClampCoordinate(int64_t{std::max(x1, x2)} - left),
          ClampCoordinate(int64_t{std::max(y1, y2)} - top)};
}

ArcadeFailure ArcadeColourFromText(std::string_view text, uint32_t& colour) {
  // RRGGBB: the pairs are read as the system's BBGGRR number, so a short text fills from red.
  auto pair = [&](size_t pos) { return pos < text.size() ? text.substr(pos, 2) : ""; };
  std::string digits = std::string(pair(4)) + std::string(pair(2)) + std::string(pair(0));
  if (!AllHex(digits)) return "'$" + digits + "' n\xE3o \xE9 um valor de cor v\xE1lido";
  uint32_t bgr = HexValue(digits);
  colour = Rgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
  return std::nullopt;
}

ArcadeFailure ColourSettingAsNumber(std::string_view setting, std::string& number) {
  if (!AllHex(setting)) return NotAnInteger("$" + std::string(setting));
  number = std::to_string(static_cast<int32_t>(HexValue(setting)));
  return std::nullopt;
}

std::string ColourSettingText(int64_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%06X", static_cast<uint32_t>(value));
  return text;
}

std::optional<GameColour> GameColourNamed(std::string_view which) {
  if (which == "txt" || which == "ink") return GameColour::kText;
  if (which == "fnd" || which == "paper") return GameColour::kBackground;
  if (which == "lnk") return GameColour::kLink;
  if (which == "vzk") return GameColour::kLinkUnderline;
  return std::nullopt;
}

}  // namespace varneth
