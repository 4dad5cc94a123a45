// Layout commands: the display model switch, the five "def...=" commands, "visible", "autocls",
// "msgbar=" and "barratop".
#include "engine/commands.h"
#include "engine/text.h"
#include "graphics/drawing.h"
#include "present/input/input.h"
#include "present/present_commands.h"
#include "present/screen/display.h"
#include "present/screen/layout.h"
#include "present/screen/monitor_state.h"

namespace varneth {
namespace {

// "modo=", "mode=", "setmode=", "setmode": model [, design width, design height, bar colour].
void SwitchModel(Interpreter& in) {
  Display& d = DisplayOf(in);
  std::string model = ArgValue(in, 1);
  d.layout.inputText.clear();
  d.areas.ClearForReset();
  StopVisor(in);
  if (in.CommandWord == "modo=" && model == in.game.DisplayModelText()) {
    // The Monitor stays as it is laid out, so it keeps its scale: at 1.0 everything drawn
    // afterwards would shrink into its top-left corner.
    if (in.game.Model() != DisplayModel::kMonitor) MonitorOf(in).scale = 1.0;
    return d.LayoutChanged();
  }
  MonitorOf(in).scale = 1.0;
  SetDisplayModel(in, model, ArgValue(in, 2), ArgValue(in, 3), ArgValue(in, 4));
}

// The nine arguments of the layout family, expanded.
struct LayoutArgs {
  std::string left, top, width, height, fontName, fontColour, backColour, style, fontSize;
};

// Applies the position, size, font and colours that are given to `area`. Returns with the
// steps before the font size done, so that each target can clear its text in between.
void ApplyLayoutArgs(const LayoutArgs& a, Area& area) {
  // Saturated as the settings lines are, so that later sums of these numbers cannot overflow.
  int32_t v;
  if (!a.left.empty() && ParseInt(a.left, v)) area.left = ClampCoordinate(v);
  if (!a.top.empty() && ParseInt(a.top, v)) area.top = ClampCoordinate(v);
  if (!a.width.empty() && ParseInt(a.width, v)) area.width = ClampCoordinate(v);
  if (!a.height.empty() && ParseInt(a.height, v)) area.height = ClampCoordinate(v);
  if (!a.fontName.empty()) area.font.name = a.fontName;
  if (!a.fontColour.empty()) area.font.color = ColorFromText(a.fontColour);
  if (!a.backColour.empty()) area.color = ColorFromText(a.backColour);
  if (!a.style.empty()) ApplyStyleLetters(a.style, area.font);
}

void ApplyFontSize(const LayoutArgs& a, FontSpec& font) {
  int32_t v;
  if (!a.fontSize.empty() && ParseInt(a.fontSize, v)) font.size = v;
}

// "defmsg=", "deftel=", "defvis=", "defcmd=", "deffnc=" (with and without "="): left (or "off",
// "on"), top, width, height, font name, font colour, background colour, style, font size.
void DefineArea(Interpreter& in) {
  Display& d = DisplayOf(in);
  Layout& l = d.layout;
  const std::string word = in.CommandWord.substr(0, 6);
  Area& area = word == "defmsg"   ? l.msg
               : word == "deftel" ? l.panTel
               : word == "defvis" ? l.abok1
               : word == "defcmd" ? l.input
                                  : l.abok2;
  LayoutArgs a{ArgValue(in, 1), ArgValue(in, 2), ArgValue(in, 3), ArgValue(in, 4), ArgValue(in, 5),
               ArgValue(in, 6), ArgValue(in, 7), ArgValue(in, 8), ArgValue(in, 9)};
  if (a.left == "off" || a.left == "on") {
    area.visible = a.left == "on";
    return d.LayoutChanged();
  }
  if (word == "deftel") area.color = d.screenBrush;
  if (word == "deffnc") area.color = d.panelBrush;
  // A colour that fails ends the run with what was set before it kept: the areas are laid out
  // again on the way out.
  struct Relayout {
    Display& d;
    ~Relayout() {
      d.LayoutChanged();
      d.PicturesChanged();
    }
  } relayout{d};
  ApplyLayoutArgs(a, area);
  if (word == "defmsg") l.msgText.clear();
  if (word == "defcmd") l.inputText.clear();
  ApplyFontSize(a, area.font);
  if (word == "deftel" || word == "deffnc") {
    // These areas are pictures as large as the area: their size is a picture size.
    PictureSize size = ClampPictureSize(area.width, area.height);
    area.width = size.width;
    area.height = size.height;
  }
  if (word == "deftel") {
    if (d.screenBuffer.Width() != area.width || d.screenBuffer.Height() != area.height) {
      d.screenBuffer = Bitmap(area.width, area.height, area.color);
      d.tela = Bitmap(area.width, area.height, area.color);
    }
    d.screenBrush = area.color;
    d.screenFont = area.font;
    d.screenBuffer.Fill(area.color);
    d.tela.Fill(area.color);
    area.visible = !a.fontSize.empty();
  } else if (word == "deffnc") {
    d.panelBrush = area.color;
    d.panelFont = area.font;
    if (d.panelBuffer.Width() != area.width || d.panelBuffer.Height() != area.height)
      d.panelBuffer = Bitmap(area.width, area.height, area.color);
    d.panelBuffer.Fill(area.color);
    d.telCmd = d.panelBuffer;
  }
}

// "visible", "visible=", "areas=": "false", "true", "stop", "cont", or four on/off words for the
// display notebook, the command panel, the command input and the end button.
void Visible(Interpreter& in) {
  Display& d = DisplayOf(in);
  Layout& l = d.layout;
  std::string first = ArgValue(in, 1);
  if (first == "false" || first == "true") {
    l.mainVisible = first == "true";
  } else if (first == "stop" || first == "cont") {
    l.mainEnabled = first == "cont";
  } else {
    auto apply = [](const std::string& word, std::initializer_list<Area*> areas) {
      if (word != "on" && word != "off") return;
      for (Area* area : areas) area->visible = word == "on";
    };
    apply(first, {&l.abok1});
    apply(ArgValue(in, 2), {&l.abok2});
    apply(ArgValue(in, 3), {&l.input});
    apply(ArgValue(in, 4), {&l.btFim, &l.lbFim});
  }
  d.LayoutChanged();
}

// "autocls", "autocls=": "on" or "off".
void AutoClear(Interpreter& in) {
  std::string word = ArgValue(in, 1);
  in.Trace(word);
  if (word == "on" || word == "off") DisplayOf(in).autoClear = word == "on";
}

// "msgbar=": "no" (also empty), "hrz", "vrt", "both".
void MessageScrollBars(Interpreter& in) {
  Display& d = DisplayOf(in);
  std::string word = ArgValue(in, 1);
  in.Trace(word);
  d.layout.msgScrollBars = word == "hrz"    ? ScrollBars::kHorizontal
                           : word == "vrt"  ? ScrollBars::kVertical
                           : word == "both" ? ScrollBars::kBoth
                                            : ScrollBars::kNone;
  d.LayoutChanged();
}

// "barratop": "on" (also empty) or "off"; the strip above the typed-text memo. Each "on" takes
// another 20 pixels, as each "off" gives them back.
void TopBar(Interpreter& in) {
  Display& d = DisplayOf(in);
  Layout& l = d.layout;
  std::string word = ArgValue(in, 1);
  if (word.empty()) word = "on";
  in.Trace(word);
  if (word == "on") {
    l.msgMd0.top = 20;
    l.msgMd0.height -= 20;
    l.barraTop.width = l.msgMd0.width;
    l.barraTop.color = l.input.color;
    l.barraTopShown = true;
  } else if (word == "off") {
    l.msgMd0.top = 5;
    l.msgMd0.height += 20;
    l.barraTopShown = false;
  }
  d.LayoutChanged();
}

}  // namespace

void RegisterLayoutCommands(Dispatcher& d) {
  d.Register({"modo=", {"modo=", "mode=", "setmode=", "setmode"}, SwitchModel, "vvvv"});
  d.Register({"defmsg=",
              {"defmsg=", "defmsg", "deftel=", "deftel", "defvis=", "defvis", "defcmd=", "defcmd",
               "deffnc=", "deffnc"},
              DefineArea,
              "vvvvvvvvv"});
  d.Register({"visible", {"visible", "visible=", "areas="}, Visible, "vvvv"});
  d.Register({"autocls", {"autocls", "autocls="}, AutoClear, "v"});
  d.Register({"msgbar=", {"msgbar="}, MessageScrollBars, "v"});
  d.Register({"barratop", {"barratop"}, TopBar, "v"});
}

}  // namespace varneth
