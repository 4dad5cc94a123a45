// Steering the visor: the DxVisor ticks, the arrow keys, the pointer on the picture, and how the
// visor ends.
#include <algorithm>

#include "effects/visor.h"
#include "engine/text.h"
#include "present/clicks/click_areas.h"
#include "present/input/input.h"
#include "present/screen/display.h"
#include "world/locations.h"

namespace varneth {
namespace {

// A tick that comes late (a slow frame, a busy window) catches up at most this many of the
// ticks it missed; beyond that game time is given up rather than run in a burst.
constexpr int64_t kMaxCatchUpTicks = 20;
// The lines after the visor's label that one tick may run: a label section that jumps back on
// itself must not freeze the window.
constexpr int32_t kMaxLabelLines = 100000;
// The cursor number that hides the pointer while it drags the view.
constexpr int32_t kHiddenCursor = 8;

// The visor computes register numbers that no script checked. Outside the table they read as
// empty and take no writes: a tick runs between runs, where no failure can end anything.
std::string ReadRegister(GameState& game, int64_t n) {
  if (n < 0 || static_cast<uint64_t>(n) >= game.Registers.size()) return {};
  return game.Registers[static_cast<size_t>(n)];
}
void WriteRegister(GameState& game, int64_t n, std::string value) {
  if (n < 0 || static_cast<uint64_t>(n) >= game.Registers.size()) return;
  game.Registers[static_cast<size_t>(n)] = std::move(value);
}

int32_t Heading(Interpreter& in) { return IntOr(ReadRegister(in.game, VisorOf(in).reg), 0); }
int32_t Quarter(int64_t h) { return static_cast<int32_t>(((h % 4) + 4) % 4); }

// The exit a heading walks through: north, east, south, west. A heading outside 0 to 3 walks
// nowhere.
void WalkTowards(Interpreter& in, int64_t heading) {
  static constexpr ExitIndex kExitOfHeading[] = {kNorte, kLeste, kSul, kOeste};
  if (heading < 0 || heading > 3) return;
  RunExit(in, kExitOfHeading[heading]);
}

bool Held(const VisorState& v, int32_t key) {
  return key >= kKeyLeft && key <= kKeyDown && v.held[key - kKeyLeft];
}

// "090": the heading, the view one quarter of the picture per heading, then the turn script.
void TurnTo(Interpreter& in, int32_t heading) {
  VisorState& v = VisorOf(in);
  WriteRegister(in.game, v.reg, IntText(heading));
  v.originX = ClampCoordinate(int64_t{heading} * (v.picture.Width() / 4));
  v.drawX = v.originX;
  DrawVisorView(in);
  if (!v.turnScript.empty()) in.RunScriptQuiet(v.turnScript);
}

// "360": the view's position into 0 to Wv - 1, and the registers that follow it.
void SetPanoramaX(VisorState& v, int64_t x) {
  const int64_t wv = v.picture.Width();
  if (wv > 0) x = ((x % wv) + wv) % wv;
  v.originX = ClampCoordinate(x);
  v.drawX = ClampCoordinate(x - wv);
}
void WritePanoramaRegisters(Interpreter& in) {
  VisorState& v = VisorOf(in);
  const int64_t wv = v.picture.Width(), x = v.originX;
  // A picture narrower than four (eight) pixels has no quarters (eighths) to name.
  const int64_t q4 = wv / 4, q8 = wv / 8;
  if (q4 > 0) {
    int64_t h = (q4 / 2 + x) / q4;
    WriteRegister(in.game, int64_t{v.reg}, IntText(h > 3 ? 0 : h));
  }
  if (q8 > 0) {
    int64_t h = (q8 / 2 + x) / q8;
    WriteRegister(in.game, int64_t{v.reg} + 3, IntText(h > 7 ? 0 : h));
  }
  int64_t position = q8 / 2 + x;
  if (position > wv) position -= wv;
  WriteRegister(in.game, int64_t{v.reg} + 2, IntText(position));
}

// The lines after ":label" of the current script, each executed in turn.
void RunLabelLines(Interpreter& in, const std::string& label) {
  GameState& game = in.game;
  const std::string wanted = ":" + label;
  auto found = std::find_if(game.ScriptLines.begin(), game.ScriptLines.end(),
                            [&](const std::string& line) { return Trim(line) == wanted; });
  if (found == game.ScriptLines.end()) return;
  game.CurrentLine = static_cast<int32_t>(found - game.ScriptLines.begin()) + 1;
  for (int32_t n = 0; n < kMaxLabelLines && game.CurrentLine >= 0 &&
                      static_cast<size_t>(game.CurrentLine) < game.ScriptLines.size() &&
                      !in.platform.loop.TimeUp();
       ++n, ++game.CurrentLine) {
    in.TraceText.clear();
    in.ExecuteScriptLine();
  }
}

void PanoramaTick(Interpreter& in, bool draw) {
  VisorState& v = VisorOf(in);
  for (int32_t key : {kKeyRight, kKeyLeft}) {
    if (!Held(v, key)) continue;
    SetPanoramaX(v, int64_t{v.originX} + (key == kKeyRight ? v.step : -int64_t{v.step}));
    if (draw) DrawVisorView(in);
  }
  WritePanoramaRegisters(in);
  const std::string script = ReadRegister(in.game, int64_t{v.reg} + 1);
  if (!script.empty()) in.RunScriptQuiet(script);
  if (!v.label.empty()) in.RunGuarded([&] { RunLabelLines(in, v.label); });
}

// "180": the view within the picture; a picture smaller than the view leaves it at Wv - width.
void ClampPan(VisorState& v, int64_t x, int64_t y) {
  x = std::max<int64_t>(x, 0);
  y = std::max<int64_t>(y, 0);
  y = std::min<int64_t>(y, int64_t{v.picture.Height()} - v.rect.height);
  x = std::min<int64_t>(x, int64_t{v.picture.Width()} - v.rect.width);
  v.originX = ClampCoordinate(x);
  v.originY = ClampCoordinate(y);
  v.drawX = v.originX;
}

void PanTick(Interpreter& in, bool draw) {
  VisorState& v = VisorOf(in);
  static constexpr struct {
    int32_t key, dx, dy;
  } kMoves[] = {{kKeyDown, 0, 1}, {kKeyUp, 0, -1}, {kKeyLeft, -1, 0}, {kKeyRight, 1, 0}};
  for (const auto& m : kMoves) {
    if (!Held(v, m.key)) continue;
    ClampPan(v, int64_t{v.originX} + int64_t{m.dx} * v.step,
             int64_t{v.originY} + int64_t{m.dy} * v.step);
    if (draw) DrawVisorView(in);
  }
}

// The film strip: the next frame, stretched over the rectangle. No frames, no film.
void FilmTick(Interpreter& in, bool draw) {
  VisorState& v = VisorOf(in);
  if (v.param < 1) return;
  const int32_t fw = v.picture.Width() / v.param;
  if (v.frame < 0 || v.frame >= v.param) v.frame = 0;
  DisplayModel model = in.game.Model();
  if (draw && (model == DisplayModel::kPictureScreen || model == DisplayModel::kCanvas))
    DrawVisor(in, VisorTarget(in), fw * v.frame, 0, fw, v.picture.Height());
  if (++v.frame >= v.param) v.frame = 0;
}

void OneTick(Interpreter& in, bool draw) {
  switch (VisorOf(in).mode) {
    case VisorMode::kPanorama:
      return PanoramaTick(in, draw);
    case VisorMode::kPan:
      return PanTick(in, draw);
    default:
      return FilmTick(in, draw);
  }
}

// The ticks of the timer's interval that game time has reached since it started, each run in
// turn; only the last one draws, since the screen would show only that one anyway.
void TimerFired(Interpreter& in) {
  VisorState& v = VisorOf(in);
  if (!v.timer) return;
  const int64_t interval = std::max<int64_t>(1, v.timer->Interval());
  const int64_t due = (in.platform.loop.NowMs() - v.tickBase) / interval;
  int64_t count = std::clamp<int64_t>(due - v.ticksDone, 1, kMaxCatchUpTicks);
  v.ticksDone = std::max(due, v.ticksDone + 1);
  const VisorMode mode = v.mode;
  for (int64_t i = count; i > 0; --i) {
    OneTick(in, i == 1);
    // A tick's script may end the visor or set up another.
    if (v.mode != mode || !v.timer->IsActive()) break;
  }
}

// The pointer's cursor in "090": turn left or right at the sides, walk in the middle.
int32_t QuarterCursor(Interpreter& in, int32_t x, int32_t y) {
  VisorState& v = VisorOf(in);
  const int32_t t = v.rect.width / 3, q = v.rect.height / 4;
  const int64_t h = Heading(in);
  if (x < t) return 6;
  if (x > 2 * t) return 3;
  if (x > t && x < 2 * t) {
    if (y < 3 * q && ReadRegister(in.game, v.reg + 1 + Quarter(h)) != "0") return 9;
    if (y > 3 * q && ReadRegister(in.game, v.reg + 1 + Quarter(h + 2)) != "0") return 2;
  }
  return -1;
}

// The visor record under the pointer: "fig" and "lnk" where the view has moved them.
int32_t HitElement(Interpreter& in, int32_t x, int32_t y) {
  Display& d = DisplayOf(in);
  VisorState& v = VisorOf(in);
  for (int32_t i = kLastVisorRecord; i >= kFirstVisorRecord; --i) {
    const ClickArea& a = d.areas[i];
    if (!a.active) continue;
    const bool moves = a.kind == "fig" || a.kind == "lnk";
    const int64_t left = int64_t{a.left} - (moves ? v.drawX : 0);
    const int64_t top = int64_t{a.top} - (moves ? v.originY : 0);
    if (left <= x && x <= left + a.width && top <= y && y <= top + a.height) return i;
  }
  return -1;
}

void StopSteering(Interpreter& in) { EndVisor(in); }

// The visor as the keys and the pointer find it: the mode that the main window's input knows
// is the one that steers.
VisorState& Steered(Interpreter& in) {
  VisorState& v = VisorOf(in);
  v.mode = VisorModeOfName(InputOf(in).VisorMode);
  return v;
}

}  // namespace

void VisorTick(Interpreter& in) { OneTick(in, true); }

void StartVisorTimer(Interpreter& in, int64_t intervalMs) {
  VisorState& v = VisorOf(in);
  Interpreter* interp = &in;
  if (!v.timer)
    v.timer = in.platform.loop.MakeTimer(
        [interp] { interp->RunGuarded([interp] { TimerFired(*interp); }); });
  v.timer->SetInterval(std::max<int64_t>(1, intervalMs));
  v.timer->Start();
  v.tickBase = in.platform.loop.NowMs();
  v.ticksDone = 0;
}

void StopVisorTimer(Interpreter& in) {
  VisorState& v = VisorOf(in);
  if (v.timer) v.timer->Stop();
}

bool VisorTimerRunning(Interpreter& in) {
  VisorState& v = VisorOf(in);
  return v.timer && v.timer->IsActive();
}

void EndVisor(Interpreter& in) {
  VisorState& v = VisorOf(in);
  StopVisorTimer(in);
  v.active = false;
  v.mode = VisorMode::kNone;
  v.dragging = false;
  v.held[0] = v.held[1] = v.held[2] = v.held[3] = false;
  InputOf(in).VisorMode.clear();
}

bool VisorKeyDown(Interpreter& in, int32_t key) {
  VisorState& v = Steered(in);
  if (key >= kKeyLeft && key <= kKeyDown) v.held[key - kKeyLeft] = true;
  const int64_t h = Heading(in);
  bool used = false;
  in.RunGuarded([&] {
    switch (v.mode) {
      case VisorMode::kFilm: {
        ExitIndex exit = key == kKeyUp      ? kNorte
                         : key == kKeyDown  ? kSul
                         : key == kKeyRight ? kLeste
                         : key == kKeyLeft  ? kOeste
                                            : kExitCount;
        if (exit == kExitCount || in.game.Exits[exit].empty()) return;
        used = true;
        RunExit(in, exit);
        return;
      }
      case VisorMode::kQuarters:
        used = true;
        if (key == kKeyUp) WalkTowards(in, h);
        if (key == kKeyDown) WalkTowards(in, Quarter(h + 2));
        if (key == kKeyRight) TurnTo(in, Quarter(h + 1));
        if (key == kKeyLeft) TurnTo(in, Quarter(h + 3));
        return;
      case VisorMode::kPan:
        if (v.param == 0) v.param = 10;
        StartVisorTimer(in, v.param);
        return;
      case VisorMode::kPanorama:
        if (key == kKeyUp || key == kKeyDown) {
          used = true;
          WalkTowards(in, key == kKeyUp ? h : Quarter(h + 2));
        } else if (key == kKeyLeft || key == kKeyRight) {
          used = true;
          StartVisorTimer(in, 10);
        }
        return;
      case VisorMode::kNone:
        return;
    }
  });
  return used;
}

void VisorKeyUp(Interpreter& in, int32_t key) {
  VisorState& v = Steered(in);
  if (key >= kKeyLeft && key <= kKeyDown) v.held[key - kKeyLeft] = false;
  if (v.mode == VisorMode::kPan || v.mode == VisorMode::kPanorama) StopVisorTimer(in);
}

int32_t VisorPointerMoved(Interpreter& in, int32_t x, int32_t y) {
  Display& d = DisplayOf(in);
  VisorState& v = Steered(in);
  int32_t cursor = -1;
  in.RunGuarded([&] {
    if (v.mode == VisorMode::kQuarters) cursor = QuarterCursor(in, x, y);
    if (v.dragging) {
      const int64_t dx = int64_t{x} - v.dragX, dy = int64_t{y} - v.dragY;
      v.dragX = x;
      v.dragY = y;
      if (v.mode == VisorMode::kPan) {
        ClampPan(v, v.originX + dx, v.originY + dy);
      } else if (v.mode == VisorMode::kPanorama) {
        SetPanoramaX(v, v.originX + dx);
        WritePanoramaRegisters(in);
      }
      d.areas.hovered = -1;
      if (v.mode == VisorMode::kPan || v.mode == VisorMode::kPanorama) cursor = kHiddenCursor;
    } else {
      d.areas.hovered = HitElement(in, x, y);
      if (d.areas.hovered >= 0) cursor = d.areas[d.areas.hovered].cursor;
    }
    DrawVisorView(in);
  });
  return cursor >= 0 ? cursor : d.layout.telaCursor;
}

void VisorPointerPressed(Interpreter& in, int32_t x, int32_t y) {
  Display& d = DisplayOf(in);
  VisorState& v = Steered(in);
  in.RunGuarded([&] {
    const int32_t hovered = d.areas.hovered;
    if (hovered >= kFirstVisorRecord && hovered <= kLastVisorRecord) {
      const std::string target = d.areas[hovered].target;
      if (StartsWith(target, ":"))
        in.ContinueAtLabel(target);
      else
        RunAreaTarget(in, target);
      return;
    }
    v.dragging = true;
    v.dragX = v.dragStartX = x;
    v.dragY = v.dragStartY = y;
    if (v.mode == VisorMode::kQuarters) {
      const int32_t t = v.rect.width / 3, q = v.rect.height / 4;
      const int64_t h = Heading(in);
      if (x < t) {
        TurnTo(in, Quarter(h + 3));
      } else if (x > 2 * t) {
        TurnTo(in, Quarter(h + 1));
      } else if (x > t && x < 2 * t) {
        WalkTowards(in, y < 3 * q ? Quarter(h) : Quarter(h + 2));
      }
    } else if (v.mode == VisorMode::kPanorama) {
      StartVisorTimer(in, v.timer ? v.timer->Interval() : 100);
    }
  });
}

void VisorPointerReleased(Interpreter& in, int32_t, int32_t) {
  VisorState& v = Steered(in);
  if (v.mode == VisorMode::kPanorama) StopVisorTimer(in);
  if (!v.dragging) return;
  v.dragging = false;
  // The pointer is back where the drag began.
  VisorPointerMoved(in, v.dragStartX, v.dragStartY);
}

void InstallVisor(Interpreter& in) {
  VisorSteering& s = VisorSteeringOf(in);
  s.keyDown = VisorKeyDown;
  s.keyUp = VisorKeyUp;
  s.pointerMoved = VisorPointerMoved;
  s.pointerPressed = VisorPointerPressed;
  s.pointerReleased = VisorPointerReleased;
  s.stop = StopSteering;
  in.steps.Add(RunPoint::kRunStart, "forget visor label",
               [](Interpreter& in) { VisorOf(in).label.clear(); });
  in.steps.Add(RunPoint::kFreshRun, "stop visor", EndVisor);
}

}  // namespace varneth
