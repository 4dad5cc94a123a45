// The Monitor window of model "4" without any toolkit: the pointer on its canvas and captions,
// its keys and its input field Inpt4, and the bar colour.
#include "windows/monitor.h"

#include "engine/dictionary.h"
#include "engine/registers.h"
#include "engine/script_files.h"
#include "engine/text.h"
#include "present/clicks/surface_clicks.h"
#include "present/input/input.h"
#include "present/screen/display.h"
#include "present/screen/layout.h"
#include "present/screen/monitor_state.h"

namespace varneth {
namespace {

Bitmap& MonitorCanvas(Interpreter& in) { return MonitorOf(in).picture; }
double MonitorScale(Interpreter& in) { return MonitorOf(in).scale; }

// The canvas shows the "tel" records in canvas pixels, and scripts receive ClickOffset in design
// units, whatever the size of the screen. A press records nothing; over no area it runs the
// screen script, and an area without a pressed picture ignores it.
constexpr SurfaceSpec kMonitorCanvas{.group = AreaGroup::kTel,
                                     .visiblePicture = MonitorCanvas,
                                     .records = PressRecords::kNothing,
                                     .screenScript = ScreenScriptOnPress::kOverNoArea,
                                     .pressNeedsPicture = true,
                                     .processEventsAfterDrawing = true,
                                     .pixelsPerOffsetUnit = MonitorScale};

// "borda4=", "border4=": the colour of the bars beside the canvas (empty: BackColor).
void BarColour(Interpreter& in) {
  Display& d = DisplayOf(in);
  std::string colour = in.ExpandRegValue(in.Args[1]);
  MonitorOf(in).barColor = colour.empty() ? d.style.backColor : ColorFromText(colour);
  d.LayoutChanged();
}

}  // namespace

std::array<Rect, 2> MonitorBars(const MonitorState& m) {
  if (m.top < 1)
    return {Rect{0, 0, m.left, m.windowHeight},
            Rect{m.left + m.width, 0, m.windowWidth - m.left - m.width, m.windowHeight}};
  return {Rect{0, 0, m.windowWidth, m.top},
          Rect{0, m.top + m.height, m.windowWidth, m.windowHeight - m.top - m.height}};
}

int32_t MonitorPointerMoved(Interpreter& in, int32_t x, int32_t y) {
  return PointerMoved(in, kMonitorCanvas, x, y);
}

void MonitorPointerPressed(Interpreter& in, int32_t x, int32_t y) {
  // The button plays no part: the press records nothing.
  PointerPressed(in, kMonitorCanvas, MouseButton::kLeft, x, y);
}

void MonitorPointerReleased(Interpreter& in, int32_t x, int32_t y) {
  PointerReleased(in, kMonitorCanvas, x, y);
}

bool MonitorKeyWentDown(Interpreter& in, int32_t key) {
  in.game.LastKeyDown = in.game.LastKeyPressed = key;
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
    MonitorOf(in).input.area.visible = false;
    DisplayOf(in).LayoutChanged();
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
    FetchScriptFile(in.platform, game, game.CommandDictionary);
    std::string script = DictionaryLookup(game, input.LastCommand);
    MonitorState& monitor = MonitorOf(in);
    monitor.input.text.clear();
    ++monitor.input.textGeneration;
    DisplayOf(in).LayoutChanged();
    RegisterAt(game, input.InputRegister) = script;
    std::string run = script.empty() ? input.InputScript : script;
    if (!run.empty()) in.RunScript(run, -1);
  });
}

void RegisterMonitorCommands(Dispatcher& d) {
  d.Register({"borda4=", {"borda4=", "border4="}, BarColour, "v"});
}

}  // namespace varneth
