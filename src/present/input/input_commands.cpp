// The input commands: the register input field, the command dictionary, the focus, and the
// key and mouse queries.
#include "engine/commands.h"
#include "engine/key_names.h"
#include "engine/registers.h"
#include "engine/script_files.h"
#include "engine/text.h"
#include "present/input/input.h"
#include "present/screen/display.h"
#include "present/screen/layout.h"
#include "present/screen/monitor_state.h"

namespace varneth {
namespace {

// Lines inside a register's text are separated by this section sign: FieldTextOf splits the text
// at it, and RegisterFieldEnter's "-+" end mode writes it back after a blank.
constexpr char kSection = '\xA7';

// "inptdef=": font, background, text colour, size, border, style, upper, lines, end mode.
void InputLooks(Interpreter& in) {
  Display& d = DisplayOf(in);
  InputState& input = InputOf(in);
  Area& field = d.layout.inputReg.area;
  std::string font = ArgValue(in, 1), back = ArgValue(in, 2), colour = ArgValue(in, 3);
  // An empty font, background or colour argument falls back to the current text style, so
  // "inptdef=" with no arguments makes the field look like the running text.
  field.font.name = font.empty() ? d.style.fontName : font;
  field.color = back.empty() ? d.style.backColor : ColorFromText(back);
  field.font.color = colour.empty() ? d.style.textColor : ColorFromText(colour);
  field.font.size = IntOr(ArgValue(in, 4), d.style.fontSize);
  d.layout.inputReg.border = ArgValue(in, 5) == "1";
  std::string letters = ArgValue(in, 6);
  // All three flags are cleared before ApplyStyleLetters, so that no style from an earlier
  // "inptdef=" carries over; an empty sixth argument hands it "biu" instead.
  field.font.bold = field.font.italic = field.font.underline = false;
  ApplyStyleLetters(letters.empty() ? "biu" : letters, field.font);
  std::string upper = ArgValue(in, 7);
  // Only the exact words "up", "on" and "UP" turn upper-casing on; "Up" or "ON" leave it off.
  input.UpperCaseInput = upper == "up" || upper == "on" || upper == "UP";
  // A missing or non-numeric eighth argument gives 0, not the struct's default of 1, so the field
  // stops wrapping and FieldTextOf leaves the section signs in place.
  input.InputLines = IntOr(ArgValue(in, 8), 0);
  d.layout.inputReg.wrap = input.InputLines != 0;
  input.InputEndMode = ArgValue(in, 9);
  // In the monitor model the monitor's own field gets the same looks; its font size is multiplied
  // by monitor.scale and truncated, e.g. size 12 at scale 1.5 gives 18 and at scale 0.7 gives 8.
  if (in.game.Model() == DisplayModel::kMonitor) {
    MonitorState& monitor = MonitorOf(in);
    monitor.input.area.color = field.color;
    monitor.input.area.font = field.font;
    monitor.input.area.font.size = static_cast<int32_t>(field.font.size * monitor.scale);
    monitor.input.border = d.layout.inputReg.border;
    monitor.input.wrap = d.layout.inputReg.wrap;
  }
  d.LayoutChanged();
}

// The register's text as the field shows it: with several lines, one line per section sign.
std::string FieldTextOf(const std::string& value, bool lines) {
  // Without several lines the text is shown as stored. Otherwise each piece between section signs
  // is trimmed and joined with "\n", e.g. "ab § cd" becomes "ab\ncd".
  if (!lines) return value;
  std::string out;
  std::string_view rest = value;
  for (;;) {
    size_t at = rest.find(kSection);
    out += Trim(rest.substr(0, at));
    // substr with npos has already taken the whole rest, so the last piece is appended before the
    // loop ends.
    if (at == std::string_view::npos) return out;
    out += '\n';
    rest.remove_prefix(at + 1);
  }
}

// "input", "inptreg=", "input=", "inptcmd=": register or "off", x, y, width, height, script.
void OpenInputField(Interpreter& in) {
  Display& d = DisplayOf(in);
  InputState& input = InputOf(in);
  Area& field = d.layout.inputReg.area;
  // The mode is reset on every call, so only an "inptcmd=" in the monitor model leaves it at 1.
  input.MonitorInputMode = 0;
  std::string first = in.ExpandRegNumber(in.Args[1]);
  in.Trace(first);
  MonitorState& monitor = MonitorOf(in);
  Area& monitorField = monitor.input.area;
  // "off" hides both the main field and the monitor field, whatever the model.
  if (first == "off") {
    field.visible = false;
    monitorField.visible = false;
    return d.LayoutChanged();
  }
  // A non-numeric first argument selects register 0.
  input.InputRegister = IntOr(first, 0);
  d.layout.inputReg.text =
      FieldTextOf(RegisterAt(in.game, input.InputRegister), input.InputLines != 0);
  ++d.layout.inputReg.textGeneration;
  monitor.input.text = d.layout.inputReg.text;
  ++monitor.input.textGeneration;
  field.left = IntOr(ArgValue(in, 2), 0);
  field.top = IntOr(ArgValue(in, 3), 0);
  // A missing width or height gives a field of 100 by 30.
  field.width = IntOr(ArgValue(in, 4), 100);
  field.height = IntOr(ArgValue(in, 5), 30);
  input.InputScript = in.ResolveScriptName(ArgValue(in, 6));
  if (in.game.Model() == DisplayModel::kMonitor) {
    // Scaled values are truncated toward zero, e.g. left 25 at scale 1.5 gives 37.
    auto scaled = [&](int32_t v) { return static_cast<int32_t>(v * monitor.scale); };
    monitorField.left = scaled(field.left);
    monitorField.top = scaled(field.top);
    monitorField.width = scaled(field.width);
    monitorField.height = scaled(field.height);
    monitorField.visible = true;
    if (in.CommandWord == "inptcmd=") input.MonitorInputMode = 1;
    d.LayoutChanged();
    if (d.view) d.view->FocusMonitorInput();
    // In the monitor model the main field's visibility and fieldTookFocus are left as they were.
    return;
  }
  field.visible = true;
  d.LayoutChanged();
  if (d.view) d.view->FocusInputReg();
  d.fieldTookFocus = true;
}

// "defcom=": the command dictionary, even when its file is missing.
void CommandDictionary(Interpreter& in) {
  std::string name = ArgValue(in, 1);
  in.Trace(name);
  // The name is stored even when the script file is missing; the miss only shows in the trace.
  if (!ScriptFileExists(in.game, name, ".scp")) in.Trace(" <- script n\xE3o existe");
  in.game.CommandDictionary = name;
}

// "setfoco=": the main window to the front, and the focus to one of its parts.
void SetFocus(Interpreter& in) {
  std::string target = ArgValue(in, 1);
  in.Trace(target);
  Display& d = DisplayOf(in);
  if (d.view) d.view->RaiseMainWindow();
  // For "msg", the focus moves only in model "0"; in the other models the window is raised and
  // nothing more happens.
  if (target == "msg" && in.game.Model() != DisplayModel::kTypedText) return;
  if (d.view) d.view->SetFocus(target);
}

// "inkey": the name of the key held down.
void KeyHeld(Interpreter& in) {
  int32_t reg = RegisterNumber(in, 1);
  in.Trace(IntText(reg));
  // For a register outside the range, the call is traced and nothing is stored.
  if (reg < 0 || reg > in.game.RegisterCount) return in.Trace(kRegisterOutOfRange);
  RegisterAt(in.game, reg) = KeyName(in.game.LastKeyDown);
  in.platform.loop.ProcessEvents();
}

void StorePoint(Interpreter& in, ClickPoint point) {
  // The first register argument receives x and the second receives y.
  int32_t rx = RegisterNumber(in, 1), ry = RegisterNumber(in, 2);
  RegisterAt(in.game, rx) = IntText(point.x);
  RegisterAt(in.game, ry) = IntText(point.y);
}

// "getclick", "getclick=": where the last press happened.
void LastClick(Interpreter& in) { StorePoint(in, in.game.LastClick); }
// "getxy": where the last release happened inside its area.
void ClickOffset(Interpreter& in) { StorePoint(in, DisplayOf(in).clickOffset); }

// "getmouse": the pointer over the picture screen, or -1 and -1.
void MousePosition(Interpreter& in) {
  Display& d = DisplayOf(in);
  int32_t rx = IntOr(ArgValue(in, 1), 0), ry = IntOr(ArgValue(in, 2), 0);
  // Both registers are set to -1 first, so every early return below leaves -1 and -1.
  RegisterAt(in.game, rx) = "-1";
  RegisterAt(in.game, ry) = "-1";
  int32_t x = 0, y = 0;
  if (!d.view || !d.view->PointerInWindow(x, y)) return;
  // The pointer is made relative to panTel's top-left and kept only within 0..759 by 0..419, e.g.
  // x 800 past panTel.left stores -1 and -1.
  x -= d.layout.panTel.left;
  y -= d.layout.panTel.top;
  if (x < 0 || x >= 760 || y < 0 || y >= 420) return;
  RegisterAt(in.game, rx) = IntText(x);
  RegisterAt(in.game, ry) = IntText(y);
}

}  // namespace

bool RegisterFieldEnter(Interpreter& in, const std::string& fieldText, bool ctrlHeld) {
  InputState& input = InputOf(in);
  // Ctrl sets the end mode to "-+" and leaves it set, so later Enters behave the same until
  // "inptdef=" sets it again.
  if (ctrlHeld) input.InputEndMode = "-+";
  std::string value;
  if (input.InputEndMode.empty()) {
    // With no end mode, each "\n" becomes "\r\n".
    for (char c : fieldText) {
      if (c == '\n') value += '\r';
      value += c;
    }
  } else if (input.InputEndMode == "-+") {
    // In mode "-+", each new line becomes a blank plus a section sign, e.g. "ab\ncd" gives "ab
    // §cd", which FieldTextOf splits back into trimmed lines when the field reopens.
    for (char c : fieldText) {
      if (c == '\n')
        value += " \xA7";
      else
        value += c;
    }
  } else {
    // Any other end mode makes Enter an ordinary new line: nothing is stored and the field stays
    // open.
    return false;
  }
  in.RunGuarded([&] {
    RegisterAt(in.game, input.InputRegister) = value;
    Display& d = DisplayOf(in);
    d.layout.inputReg.area.visible = false;
    d.LayoutChanged();
    if (!input.InputScript.empty()) in.RunScript(input.InputScript, -1);
  });
  return true;
}

void RegisterInputCommands(Dispatcher& d) {
  d.Register({"inptdef=", {"inptdef="}, InputLooks, "vvvvvvvvv"});
  d.Register({"input", {"input", "inptreg=", "input=", "inptcmd="}, OpenInputField, "rvvvvs"});
  d.Register({"defcom=", {"defcom="}, CommandDictionary, "s"});
  d.Register({"setfoco=", {"setfoco="}, SetFocus, "v"});
  d.Register({"inkey", {"inkey"}, KeyHeld, "r"});
  d.Register({"getclick", {"getclick", "getclick="}, LastClick, "rr"});
  d.Register({"getmouse", {"getmouse"}, MousePosition, "nn"});
  d.Register({"getxy", {"getxy"}, ClickOffset, "rr"});
}

}  // namespace varneth
