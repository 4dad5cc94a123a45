// The visor: one large picture shown through a rectangle of the picture screen as a film strip,
// four quarter views, a free pan or a wrapping panorama, with elements that move with the view.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/interpreter.h"
#include "graphics/bitmap.h"
#include "graphics/drawing.h"
#include "platform/event_loop.h"

namespace varneth {

enum class VisorMode {
  kNone,
  kFilm,
  kQuarters,
  kPan,
  kPanorama
};  // "", "000", "090", "180", "360"

// The first and last records of the click-area table that visor elements take.
inline constexpr int32_t kFirstVisorRecord = 100;
inline constexpr int32_t kLastVisorRecord = 119;

// The visor's state, kept beside the main window's.
struct VisorState {
  VisorMode mode = VisorMode::kNone;
  bool active = false;
  Rect rect;          // on the screen
  int32_t param = 0;  // frames ("000"), heading register ("090", "360"), pan interval ("180")
  int32_t step = 0;   // film interval in 15 ms ("000"), turn script register ("090"), pixels
  int32_t originX = 0, originY = 0;  // the view's top-left corner in the visor picture
  int32_t drawX = 0;                 // where "fig" and "lnk" elements are shifted from in "360"
  int32_t frame = 0;
  int32_t reg = 0;  // the first of the visor's registers
  std::string turnScript;
  std::string overlay;
  std::string label;
  Bitmap picture;  // VzrBuf

  // Arrow keys held, by their virtual-key code less kKeyLeft: left, up, right, down.
  bool held[4] = {false, false, false, false};
  // A drag on the picture: where it began and where the pointer was last.
  bool dragging = false;
  int32_t dragX = 0, dragY = 0;
  int32_t dragStartX = 0, dragStartY = 0;

  // DxVisor, made on first use; ticks are counted in game time from tickBase.
  std::unique_ptr<Timer> timer;
  int64_t tickBase = 0;
  int64_t ticksDone = 0;

  Bitmap work;  // the frame being composed, the size of the view's rectangle
};

inline VisorState& VisorOf(Interpreter& in) { return in.Subsystem<VisorState>(); }

// The mode named by a setup's first argument, or kNone.
VisorMode VisorModeOfName(const std::string& name);

// Composes the view with its elements and overlay off screen, then shows it on `target` (the
// picture screen or the model-3 canvas) in one copy. Nothing pumps events meanwhile.
void DrawVisor(Interpreter& in, Bitmap& target, int32_t sx, int32_t sy, int32_t w, int32_t h);
// The picture the visor draws on: Tela3 in model "3", Tela otherwise.
Bitmap& VisorTarget(Interpreter& in);
// The view as the keys and the mouse show it: the origin and the rectangle's size.
void DrawVisorView(Interpreter& in);

// One tick of DxVisor.
void VisorTick(Interpreter& in);
// DxVisor runs every `intervalMs` milliseconds from now on (at least 1); Stop ends it.
void StartVisorTimer(Interpreter& in, int64_t intervalMs);
void StopVisorTimer(Interpreter& in);
bool VisorTimerRunning(Interpreter& in);
// The visor ends: timer stopped, not active, no mode.
void EndVisor(Interpreter& in);

// Keys and pointer while a visor mode is set (see VisorSteering).
bool VisorKeyDown(Interpreter& in, int32_t virtualKey);
void VisorKeyUp(Interpreter& in, int32_t virtualKey);
int32_t VisorPointerMoved(Interpreter& in, int32_t x, int32_t y);
void VisorPointerPressed(Interpreter& in, int32_t x, int32_t y);
void VisorPointerReleased(Interpreter& in, int32_t x, int32_t y);

// The visor's steering hooks and its steps of every run, added to a wired interpreter.
void InstallVisor(Interpreter& in);

}  // namespace varneth
