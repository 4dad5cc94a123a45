// The pointer on the drawn surfaces that hold click areas (picture screen, command panel,
// model-3 canvas, window backdrop, and the canvases of other windows): hover cursors, press and
// release, pressed pictures and sounds, and their targets.
#pragma once

#include <cstdint>
#include <string>

#include "engine/interpreter.h"
#include "graphics/bitmap.h"
#include "present/clicks/click_areas.h"

namespace varneth {

// What a press records before it looks at the areas; the release clears PressedButton again.
enum class PressRecords { kNothing, kLastClick, kLastClickAndButton };
// When a press runs the screen script.
enum class ScreenScriptOnPress { kNever, kFirst, kOverNoArea };

// One drawn surface with click areas, described once: every difference between the surfaces'
// pointer handling is a field here. A window that draws areas describes its canvas with one of
// these and hands it to the handlers below.
struct SurfaceSpec {
  AreaGroup group = AreaGroup::kTel;  // the records the pointer finds
  // The visible picture that pressed and label pictures are drawn on, straight, so that the
  // next copy of its buffer wipes them.
  Bitmap& (*visiblePicture)(Interpreter&) = nullptr;
  PressRecords records = PressRecords::kLastClick;
  ScreenScriptOnPress screenScript = ScreenScriptOnPress::kNever;
  // An area without a pressed picture ignores the press, its sound included.
  bool pressNeedsPicture = false;
  // Pending window events are let through after a picture is drawn, so that it shows before the
  // target runs.
  bool processEventsAfterDrawing = false;
  // Surface pixels per unit of ClickOffset (the offset is divided by it, truncated); null: the
  // offset is in surface pixels.
  double (*pixelsPerOffsetUnit)(Interpreter&) = nullptr;
  bool labelTargets = false;  // a target that starts with ":" continues the current script
  bool togglesMap = false;    // the target "picFmap" toggles the map page
  int32_t idleCursor = 0;     // the cursor number over no area
  // The hovered area's target runs at the press, and the release does nothing (the floating
  // windows); `runTarget` runs it, or RunAreaTarget when null.
  bool targetOnPress = false;
  void (*runTarget)(Interpreter&, const std::string& target) = nullptr;
};

// The main window's surfaces. The backdrop Imp holds the records of "pan"; dragging the window
// by it is the widgets' part.
enum class Surface { kScreen, kPanel, kModel3, kBackdrop };
enum class MouseButton { kLeft, kMiddle, kRight };

const SurfaceSpec& SpecOf(Surface surface);
// "btlf", "btmd" or "btrg": PressedButton while the button is held.
const char* ButtonName(MouseButton button);

// A move over the surface: HoveredArea is found again; returns the cursor number to show.
int32_t PointerMoved(Interpreter& in, const SurfaceSpec& surface, int32_t x, int32_t y);
void PointerPressed(Interpreter& in, const SurfaceSpec& surface, MouseButton button, int32_t x,
                    int32_t y);
void PointerReleased(Interpreter& in, const SurfaceSpec& surface, int32_t x, int32_t y);

inline int32_t PointerMoved(Interpreter& in, Surface surface, int32_t x, int32_t y) {
  return PointerMoved(in, SpecOf(surface), x, y);
}
inline void PointerPressed(Interpreter& in, Surface surface, MouseButton button, int32_t x,
                           int32_t y) {
  PointerPressed(in, SpecOf(surface), button, x, y);
}
inline void PointerReleased(Interpreter& in, Surface surface, int32_t x, int32_t y) {
  PointerReleased(in, SpecOf(surface), x, y);
}

// A press on a caption or its shadow runs the screen script, when one is set.
void CaptionPressed(Interpreter& in);

}  // namespace varneth
