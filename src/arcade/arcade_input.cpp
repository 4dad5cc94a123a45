// The arcade's keys, mouse and typed input: its commands, and what the window's pointer and
// input box start.
#include "arcade/arcade_input.h"

#include <cctype>

#include "arcade/arcade.h"
#include "arcade/arcade_pictures.h"
#include "engine/key_names.h"
#include "engine/script_files.h"
#include "engine/text.h"

namespace varneth {
namespace {

// A click's or Enter's target: ":" and a label moves the current line there (and runs from there
// when no run is in progress); a script starts a run of its own, nested in one in progress.
void StartTarget(Arcade& a, const std::string& target, bool emptyParamsFirst) {
  ArcadeState& s = a.state;
  if (StartsWith(target, ":")) {
    int32_t i = a.FindLabel(std::string_view(target).substr(1));
    if (i < 0) return;
    s.line = i + 1;
    if (!s.running) a.RunArcade();
    return;
  }
  if (emptyParamsFirst) a.game.Params = {};
  std::string name = SplitScriptParams(target, a.game.Params);
  if (!a.LoadScript(name)) return;
  s.line = 0;
  s.script = name + ".scp";
  a.RunArcade();
}

// "inkey": the name of the key held down in the main window; events are pumped.
void KeyHeld(Arcade& a) {
  if (std::string* r = a.RegArg(1))
    *r = a.game.LastKeyDown == 0 ? std::string() : KeyName(a.game.LastKeyDown);
  a.platform.loop.ProcessEvents();
}

// "inptdef=": font, background, text colour, size, border, style, case.
void InputStyle(Arcade& a) {
  ArcadeInputStyle& st = a.state.input.style;
  const GameState& g = a.game;
  std::string font = a.Value(1);
  st.font.name = font.empty() ? "Courier New" : font;
  st.background =
      ArcadeColor(a.Value(2), ArcadeColor(g.Setting(SettingsLine::kBackColor), kOpaqueBlack));
  st.font.color =
      ArcadeColor(a.Value(3), ArcadeColor(g.Setting(SettingsLine::kTextColor), kOpaqueBlack));
  st.font.size = std::clamp(
      a.Scaled(IntOr(a.Value(4), IntOr(g.Setting(SettingsLine::kTextFontSize), 10))), 1, 1000);
  st.border = a.Value(5) == "1";
  std::string style = a.Value(6);
  if (style.empty()) style = "biu";
  ApplyStyleLetters(style, st.font);
  const std::string c = a.Value(7);
  st.upperCase = c == "up" || c == "on" || c == "UP";
  a.Host().InputChanged(a.state);
}

// "inptreg=", "input=", "input": register or "off", x, y, width, height, script.
void InputRegister(Arcade& a) {
  ArcadeInput& in = a.state.input;
  if (a.Value(1) == "off") {
    in.visible = false;
    return a.Host().InputChanged(a.state);
  }
  int32_t n = IntOr(a.RegNumberText(1), 0);
  std::string* r = a.Reg(n);
  if (!r) return;
  in.reg = n;
  in.text = *r;
  int32_t x, y, w, h;
  if (!ParseInt(a.Value(2), x) || !ParseInt(a.Value(3), y) || !ParseInt(a.Value(4), w) ||
      !ParseInt(a.Value(5), h))
    x = 0, y = 0, w = 100, h = 30;
  in.rect = {a.Scaled(x), a.Scaled(y), std::clamp(a.Scaled(w), 0, kMaxGameSide),
             std::clamp(a.Scaled(h), 0, kMaxGameSide)};
  in.script = a.Value(6);
  in.visible = true;
  a.Host().InputChanged(a.state);
}

// "getmouse": register x, register y; the pointer from the main window's corner, or -1.
void GetMouse(Arcade& a) {
  std::string* rx = a.RegArg(1);
  std::string* ry = a.RegArg(2);
  if (!rx || !ry) return;
  *rx = *ry = "-1";
  int32_t x, y;
  if (!a.Host().Pointer(x, y)) return;
  Rect main = a.Host().MainWindow(a.game);
  int64_t mx = int64_t{x} - main.left, my = int64_t{y} - main.top;
  if (mx >= 0 && my >= 0 && mx < a.state.width && my < a.state.height) {
    *rx = IntText(mx);
    *ry = IntText(my);
  }
}

// "getmouse.x", "getmouse.y": the last press on an area.
void PressPoint(Arcade& a) {
  if (std::string* r = a.RegArg(1))
    *r = IntText(a.CommandWord == "getmouse.x" ? a.state.press.x : a.state.press.y);
}

}  // namespace

int32_t ArcadePointerMoved(Arcade& a, int32_t x, int32_t y) {
  ArcadeState& s = a.state;
  s.hovered = -1;
  int32_t cursor = 0;
  for (int32_t i = 0; i < kArcadeAreaCount; ++i) {
    const ArcadeArea& r = s.areas[static_cast<size_t>(i)];
    if (r.active && x >= r.x && y >= r.y && int64_t{x} <= int64_t{r.x} + r.width &&
        int64_t{y} <= int64_t{r.y} + r.height) {
      s.hovered = i;
      cursor = r.cursor;
    }
  }
  return cursor;
}

void ArcadePointerPressed(Arcade& a, int32_t x, int32_t y, const std::string& button) {
  ArcadeState& s = a.state;
  s.pressedButton = button;
  if (s.hovered < 0) return;
  s.press = {x, y};
  const ArcadeArea& r = s.areas[static_cast<size_t>(s.hovered)];
  if (!r.hover.empty() && LoadArcadePicture(a, r.hover, s.bufShp)) {
    StretchPicture(s.bufShp, s.tela, {r.x, r.y, r.width, r.height}, false);
    a.Host().PictureChanged(s);
  }
}

void ArcadePointerReleased(Arcade& a) {
  ArcadeState& s = a.state;
  s.pressedButton.clear();
  if (s.hovered < 0) return;
  const std::string script = s.areas[static_cast<size_t>(s.hovered)].script;
  if (script.empty()) return;
  StartTarget(a, script, true);
}

void ArcadeInputEntered(Arcade& a, std::string text) {
  ArcadeInput& in = a.state.input;
  if (in.style.upperCase)
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (std::string* r = a.Reg(in.reg)) *r = text;
  in.visible = false;
  a.Host().InputChanged(a.state);
  if (!in.script.empty()) StartTarget(a, in.script, true);
}

void RegisterArcadeInputCommands(ArcadeTable& t) {
  t.Register({"inkey", {"inkey"}, KeyHeld, "r"});
  t.Register({"inptdef=", {"inptdef="}, InputStyle, "vvvvvvv"});
  t.Register({"inptreg=", {"inptreg=", "input=", "input"}, InputRegister, "rvvvvs"});
  t.Register({"getmouse", {"getmouse"}, GetMouse, "rr"});
  t.Register({"getmouse.x", {"getmouse.x", "getmouse.y"}, PressPoint, "r"});
}

}  // namespace varneth
