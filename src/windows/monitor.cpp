// The Monitor window of model "4" without any toolkit: the pointer on its canvas and captions,
// its keys and its input field Inpt4, and the bar colour.
#include "windows/monitor.h"

#include "engine/dictionary.h"
#include "engine/registers.h"
#include "engine/text.h"
#include "graphics/drawing.h"
#include "present/clicks/surface_clicks.h"
#include "present/input/input.h"
#include "present/pictures/picture_targets.h"
#include "present/screen/display.h"
#include "present/screen/layout.h"
#include "sound/sound.h"

namespace varneth {
namespace {

ClickArea* Hovered(Display& d) {
  AreaRange range = RangeOf(AreaGroup::kTel);
  int32_t i = d.areas.hovered;
  return i >= range.first && i <= range.last ? &d.areas[i] : nullptr;
}

// Draws a picture straight onto the visible canvas at the area's place: unscaled when it has the
// area's size, stretched otherwise. The buffer is not touched, so the next copy wipes it.
void ShowAtArea(Interpreter& in, const ClickArea& area, const std::string& name) {
  if (!IsPictureName(name) || !PictureExists(in, name)) return;
  Display& d = DisplayOf(in);
  LoadToBufShp(in, name);
  PlaceInRect(d.bufShp, d.monitorPicture, {area.left, area.top, area.width, area.height}, false);
  d.PicturesChanged();
  in.platform.loop.ProcessEvents();
}

// "borda4=", "border4=": the colour of the bars beside the canvas (empty: BackColor).
void BarColour(Interpreter& in) {
  Display& d = DisplayOf(in);
  std::string colour = in.ExpandRegValue(in.Args[1]);
  d.monitorBarColor = colour.empty() ? d.style.backColor : ColorFromText(colour);
  d.LayoutChanged();
}

}  // namespace

int32_t MonitorPointerMoved(Interpreter& in, int32_t x, int32_t y) {
  Display& d = DisplayOf(in);
  d.areas.hovered = d.areas.HitTest(RangeOf(AreaGroup::kTel), x, y);
  return d.areas.hovered >= 0 ? d.areas[d.areas.hovered].cursor : 0;
}

void MonitorPointerPressed(Interpreter& in, int32_t /*x*/, int32_t /*y*/) {
  in.RunGuarded([&] {
    Display& d = DisplayOf(in);
    ClickArea* hovered = Hovered(d);
    if (!hovered) {
      std::string script = d.screenScript;
      if (!script.empty()) in.RunScript(script, -1);
      return;
    }
    ClickArea area = *hovered;
    if (area.pressedPicture.empty()) return;
    if (!area.sound.empty()) PlayWave(in, area.sound, false);
    ShowAtArea(in, area, area.pressedPicture);
  });
}

void MonitorPointerReleased(Interpreter& in, int32_t x, int32_t y) {
  in.RunGuarded([&] {
    Display& d = DisplayOf(in);
    ClickArea* hovered = Hovered(d);
    if (!hovered) return;
    ClickArea area = *hovered;
    if (!area.pressedPicture.empty()) ShowAtArea(in, area, area.label);
    // Scripts work in design units, whatever the size of the screen.
    d.clickOffset = {static_cast<int32_t>((x - area.left) / d.monitorScale),
                     static_cast<int32_t>((y - area.top) / d.monitorScale)};
    RunAreaTarget(in, area.target);
  });
}

bool MonitorKeyWentDown(Interpreter& in, int32_t key) {
  in.game.LastKeyDown = key;
  if (key != kKeyEnter) return false;
  CaptionPressed(in);  // Enter does what a press on the caption does: the screen script
  return true;
}

void MonitorKeyWentUp(Interpreter& in) { in.game.LastKeyDown = 0; }

void MonitorFieldEnterPressed(Interpreter& in, const std::string& fieldText) {
  InputState& input = InputOf(in);
  if (input.MonitorInputMode != 0) return;
  in.RunGuarded([&] {
    std::string value;
    for (char c : fieldText) {
      if (c == '\n') value += '\r';
      value += c;
    }
    RegisterAt(in.game, input.InputRegister) = value;
    Display& d = DisplayOf(in);
    d.layout.monitor.input.area.visible = false;
    d.LayoutChanged();
    if (!input.InputScript.empty()) in.RunScript(input.InputScript, -1);
  });
}

void MonitorFieldEnterReleased(Interpreter& in, const std::string& fieldText) {
  InputState& input = InputOf(in);
  if (input.MonitorInputMode != 1) return;
  in.RunGuarded([&] {
    GameState& game = in.game;
    if (fieldText.empty()) {
      if (!game.CurrentLocation.empty()) in.RunScript(game.CurrentLocation, -1);
      return;
    }
    input.LastCommand = UpperCaseCommand(Trim(fieldText));
    input.TypedWords = SplitTypedWords(input.LastCommand);
    std::string script = DictionaryLookup(game, input.LastCommand);
    Display& d = DisplayOf(in);
    d.layout.monitor.input.text.clear();
    ++d.layout.monitor.input.textGeneration;
    d.LayoutChanged();
    RegisterAt(game, input.InputRegister) = script;
    std::string run = script.empty() ? input.InputScript : script;
    if (!run.empty()) in.RunScript(run, -1);
  });
}

void RegisterMonitorCommands(Dispatcher& d) {
  d.Register({"borda4=", {"borda4=", "border4="}, BarColour, "v"});
}

}  // namespace varneth
