// What every arcade drawing function shares: the failure it reports, the arcade scale applied to
// a game's numbers, and colour texts read as colours.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "graphics/bitmap.h"
#include "graphics/drawing.h"

namespace varneth {

// Empty when a command acted (or had nothing to do); otherwise the text of the failure that ends
// the arcade run. The command's handler throws it as the run's failure.
using ArcadeFailure = std::optional<std::string>;

// The failure texts, in the player's own words.
ArcadeFailure DivisionByZero();
ArcadeFailure NotAnInteger(std::string_view text);

// v x scale cut toward zero, kept within +-kMaxCoordinate (a NaN scale counts as 0).
int32_t ScaledBy(int64_t value, double scale);
// The rectangle (x, y, width, height) with each number scaled as ScaledBy does.
Rect ScaledRect(int64_t x, int64_t y, int64_t width, int64_t height, double scale);
// The rectangle between two corners given in any order, right and bottom edges left out.
Rect Between(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// A colour argument RRGGBB as an opaque colour. A shorter run of hexadecimal digits is read as
// the pairs it holds (FF gives red). Anything that is not hexadecimal is a failure that ends the
// run, as in the main engine's drawing commands.
ArcadeFailure ArcadeColourFromText(std::string_view text, uint32_t& colour);

// A colour setting's six hexadecimal digits read as one number, in decimal ("FF0000" gives
// "16711680"), for "getrgb"; a setting that is not hexadecimal is a failure.
ArcadeFailure ColourSettingAsNumber(std::string_view setting, std::string& number);
// A number written as a colour setting for "putrgb": upper-case hexadecimal, at least six digits;
// a negative number is written as its 32-bit two's complement, as the original system did.
std::string ColourSettingText(int64_t value);

// The game colours "getrgb" and "putrgb" reach, by their second argument.
enum class GameColour { kText, kBackground, kLink, kLinkUnderline };
// "txt" or "ink", "fnd" or "paper", "lnk", "vzk"; anything else names no colour.
std::optional<GameColour> GameColourNamed(std::string_view which);
// What "getrgb" stores when its second argument is empty: grey 808080.
inline constexpr std::string_view kEmptyWhichColour = "8421504";
// What "putrgb" takes for a register that does not hold an integer: grey 808080.
inline constexpr int64_t kNotANumberColour = 0x808080;

}  // namespace varneth
