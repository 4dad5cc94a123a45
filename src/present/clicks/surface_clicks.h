// The pointer on the drawn surfaces (picture screen, command panel, model-3 canvas, window
// backdrop): hover cursors, press and release, pressed pictures and sounds, and their targets.
#pragma once

#include <cstdint>

#include "engine/interpreter.h"

namespace varneth {

// The backdrop Imp holds the records of "pan"; dragging the window by it is the widgets' part.
enum class Surface { kScreen, kPanel, kModel3, kBackdrop };
enum class MouseButton { kLeft, kMiddle, kRight };

// A move over the surface: HoveredArea is found again; returns the cursor number to show (over
// no area: the arrow, on the backdrop the drag shape).
int32_t PointerMoved(Interpreter& in, Surface surface, int32_t x, int32_t y);
void PointerPressed(Interpreter& in, Surface surface, MouseButton button, int32_t x, int32_t y);
void PointerReleased(Interpreter& in, Surface surface, int32_t x, int32_t y);
// A press on a caption or its shadow runs the screen script, when one is set.
void CaptionPressed(Interpreter& in);

}  // namespace varneth
