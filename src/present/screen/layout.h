// Display models and the layout of the main window: from the settings lines and at every run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/interpreter.h"
#include "present/screen/display.h"

namespace varneth {

// A colour text RRGGBB as a widget colour. The digits are rearranged into blue, green, red
// order and read as one hexadecimal number; a shorter text gives what its pairs give ("FF" is
// red). Throws ScriptFailure when the rearranged digits are not a hexadecimal number.
uint32_t ColorFromText(std::string_view text);
// The same for settings lines: `fallback` for an empty or broken colour.
uint32_t ColorFromTextOr(std::string_view text, uint32_t fallback);

// Settings line `line` as an integer; `fallback` when it is empty or not one. Saturated to
// +-kMaxCoordinate, so that the layout's sums and differences of these lines cannot overflow.
int32_t SettingInt(const GameState& game, size_t line, int32_t fallback);
// A bitmap of a size that a game's numbers give, clamped by ClampPictureSize.
Bitmap GameBitmap(int64_t width, int64_t height, uint32_t colour);

// The layout part of the game load: every area from its settings lines, each size clamped to a
// picture's limits. Throws LoadError when a size line holds something that is not a number, or
// when the layout cannot be made (its pictures' memory). A picture that the settings name and
// that cannot be loaded is reported to the player, and the game still loads.
void ApplyLayout(Interpreter& in);
// Switches to a display model ("0" to "4"); model "4" takes the design size and bar colour.
void SetDisplayModel(Interpreter& in, const std::string& model, const std::string& designWidth = "",
                     const std::string& designHeight = "", const std::string& barColor = "");
// The start of every fresh run: text style, captions, click areas and, with AutoClear, the
// areas of the current page laid out again.
void ScriptStartReset(Interpreter& in);

// The text style from the settings lines 15, 16, 67, 18 and 19 (and 20, 21 with `links`).
void StyleFromSettings(Interpreter& in, bool links);
// The command panel from lines 45-48, 53, 94 and 109: size, colour, buffer filled.
void ResetCommandPanel(Interpreter& in);
// The picture screen and its buffer take `width` x `height`, filled with `colour`.
void ResizeScreen(Interpreter& in, int32_t width, int32_t height, uint32_t colour);
// The message box at lines 27 and 28, relative to Abok1 unless line 88 is "*".
void PlaceMessageBox(Interpreter& in);

}  // namespace varneth
