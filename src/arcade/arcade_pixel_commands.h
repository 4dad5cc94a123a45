// What the tile, sprite and pixel command handlers of the arcade share: the drawing state kept
// with the arcade, failures thrown as the run's failure, and the arguments read as numbers and
// colours.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "arcade/arcade.h"
#include "arcade/pixels/arcade_drawing.h"
#include "arcade/pixels/arcade_numbers.h"

namespace varneth {

// The arcade's drawing state, made on first use; from then on the whole-picture "clearbuf"
// empties its plot grid too.
ArcadeDrawing& DrawingOf(Arcade& a);

// Throws the failure as the line's failure, which ends the arcade run.
void ThrowIfFailed(const ArcadeFailure& failure);

// Argument `slot` as an integer: `fallback` when empty or not an integer.
int64_t IntArg(Arcade& a, int slot, int64_t fallback);
// Argument `slot` as an integer; nothing when empty, `notInteger` when it is not an integer.
std::optional<int64_t> OptionalIntArg(Arcade& a, int slot, std::optional<int64_t> notInteger);

// A colour setting of the game (settings line `line`) as a colour; black when it is broken.
uint32_t SettingColour(Arcade& a, size_t line);
// Argument `slot` as a colour RRGGBB; an empty one is the setting `fallbackLine`. A text that
// is not hexadecimal fails.
uint32_t ColourArg(Arcade& a, int slot, size_t fallbackLine);

// Whether a name has one of the picture extensions.
bool IsArcadePictureName(std::string_view name);

}  // namespace varneth
