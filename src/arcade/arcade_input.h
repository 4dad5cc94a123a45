// The arcade window's input without any toolkit: the pointer on its picture, keys, and Enter in
// its input box InputReg. The widgets call these; the tests do too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/bitmap.h"

namespace varneth {

class Arcade;

// The pointer at (x, y) of the picture: the hovered area found again; returns its cursor number
// (0 over no area).
int32_t ArcadePointerMoved(Arcade& a, int32_t x, int32_t y);
// A button ("btlf", "btmd", "btrg") pressed at (x, y): noted for "stop"; over an area, the press
// point and the area's hover picture.
void ArcadePointerPressed(Arcade& a, int32_t x, int32_t y, const std::string& button);
// The button let go: over an area, its script or label runs.
void ArcadePointerReleased(Arcade& a);
// Enter in InputReg holding `text`: the input register takes it, the box hides, and the input
// script or label runs.
void ArcadeInputEntered(Arcade& a, std::string text);

// Word-wrapped text with links, as "print" draws it, into `canvas`.
void DrawArcadeText(Arcade& a, std::string_view text, Bitmap& canvas);

}  // namespace varneth
