// The three floating picture windows of "janela=" without any toolkit: their pictures and pages,
// click areas 120-179, timers, dragging and the outline taken at the end of a run.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/dispatcher.h"
#include "engine/interpreter.h"
#include "graphics/bitmap.h"
#include "graphics/drawing.h"
#include "online/chat_window.h"
#include "present/clicks/click_areas.h"
#include "present/screen/areas.h"

namespace varneth {

inline constexpr int kFloatingWindowCount = 3;
// "timeon" never ticks faster than this: a shorter interval would leave no time between ticks
// for anything else.
inline constexpr int64_t kMinWindowTimerMs = 10;

// What the toolkit does when a floating window changes. Headless front-ends have none.
class FloatingView {
 public:
  virtual ~FloatingView() = default;
  // The window's place, size, visibility or stacking changed.
  virtual void WindowChanged(int /*index*/) {}
  // Its picture Imp or its outline changed.
  virtual void PictureChanged(int /*index*/) {}
  // "foco": the window comes to the front.
  virtual void RaiseWindow(int /*index*/) {}
  // The top-left corner of the main window and of the Monitor window on the screen.
  virtual ClickPoint MainWindowPosition() { return {0, 0}; }
  virtual ClickPoint MonitorWindowPosition() { return {0, 0}; }
};

struct FloatingWindow {
  bool visible = false;
  int32_t left = 0, top = 0, width = 0, height = 0;  // screen pixels
  bool onTop = false;
  bool locked = false;        // WindowLocked: follows the main window when it is dragged
  bool shapePending = false;  // WindowShapePending: the outline is taken at the end of the run
  Bitmap picture;             // Imp: what the window shows
  // The outline of the non-magenta pixels, as rectangles one pixel high; empty and `shaped`
  // false while the window is a plain rectangle.
  std::vector<Rect> outline;
  bool shaped = false;

  // WindowPage: "prt", "clear" and "sty" draw here; "refresh" and the end of a run copy it to
  // the picture.
  Bitmap page;
  FontSpec pageFont;
  uint32_t brush = kOpaqueBlack;
  bool brushFilled = true;  // "sty" with the background "*": texts are written without fill
  uint64_t pageGeneration = 0, shownGeneration = 0;

  int32_t nextArea = 0;  // the next record of the window's range that "prt" fills

  std::string timerScript;  // WindowTimerScript
  int64_t timerInterval = 1000;
  std::unique_ptr<Timer> timer;  // RealTime, made at the first "timeon"
  bool ticking = false;          // a tick's script is running

  bool dragging = false;
  ClickPoint pressedAt;  // where the pointer went down, in window pixels
};

struct FloatingWindows {
  FloatingWindows();
  std::array<FloatingWindow, kFloatingWindowCount> windows;
  FloatingView* view = nullptr;
  // Whether the program is the active application; the timers tick only then. Null: always,
  // as in the tool, whose game time is all there is.
  std::function<bool()> applicationActive;
  // Window 1 as the chat reaches it.
  std::unique_ptr<ChatHostWindow> chatHost;
};

FloatingWindows& FloatingOf(Interpreter& in);

// The click-area group of window `index` (0 to 2): "jn1" to "jn3".
AreaGroup FloatingGroup(int index);

// The pointer on window `index`'s picture, in window pixels. A press runs the hovered area's
// target and starts dragging; a move drags the window and finds the hovered area, returning the
// cursor number to show; a release ends the drag.
void FloatingPointerPressed(Interpreter& in, int index, int32_t x, int32_t y);
int32_t FloatingPointerMoved(Interpreter& in, int index, int32_t x, int32_t y);
void FloatingPointerReleased(Interpreter& in, int index);

// The main window moved by (dx, dy): the visible locked windows follow it.
void MainWindowMoved(Interpreter& in, int32_t dx, int32_t dy);

// One tick of window `index`'s timer: its script runs through the side runner, unless the
// program is not the active application or the window's previous tick is still running.
void FloatingTimerTick(Interpreter& in, int index);

// Hands window 1 to the chat, which lives in it.
void InstallFloatingChatHost(Interpreter& in);

// At the end of every run: each visible window shows its page and takes its pending outline.
void FinishFloatingWindows(Interpreter& in);

// "janela=", "window=", "jan=", "win=".
void RegisterFloatingCommands(Dispatcher& dispatcher);
void RegisterFloatingRunSteps(Interpreter& in);

}  // namespace varneth
