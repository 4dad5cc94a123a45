// The pointer on the drawn surfaces (picture screen, command panel, model-3 canvas): hover
// cursors, press and release, pressed pictures and sounds, and the targets they run.
#pragma once

#include <cstdint>

#include "engine/interpreter.h"

namespace varneth {

enum class Surface { kScreen, kPanel, kModel3 };
enum class MouseButton { kLeft, kMiddle, kRight };

// A move over the surface: HoveredArea is found again; returns the cursor number to show.
int32_t PointerMoved(Interpreter& in, Surface surface, int32_t x, int32_t y);
void PointerPressed(Interpreter& in, Surface surface, MouseButton button, int32_t x, int32_t y);
void PointerReleased(Interpreter& in, Surface surface, int32_t x, int32_t y);

}  // namespace varneth
