// Links drawn on the command panel ("lnkfnc=", which "ifdir=" writes) and on the backdrop
// ("lnkpan="), and the panel's colours.
#include "engine/commands.h"
#include "engine/text.h"
#include "graphics/drawing.h"
#include "graphics/picture_loader.h"
#include "present/pictures/picture_targets.h"
#include "present/present_commands.h"
#include "present/screen/display.h"
#include "present/screen/layout.h"

namespace varneth {
namespace {

// The numbers of a panel link must be integers when given: anything else ends the run.
int32_t LinkNumber(const std::string& text, int32_t fallback) {
  return text.empty() ? fallback : StrictInt(text, NotAnInteger::kNotAValidNumber);
}

// A link drawn on `surface` with a record of `group`: label or picture, target, left, top,
// width, height, cursor, pressed picture, sound. Every number must be an integer when given.
void DrawnLink(Interpreter& in, Bitmap& surface, AreaGroup group, bool forceCursor) {
  Display& d = DisplayOf(in);
  std::string label = ArgValue(in, 1);
  std::string target = in.ResolveScriptName(ArgValue(in, 2));
  int32_t left = LinkNumber(ArgValue(in, 3), 0);
  int32_t top = LinkNumber(ArgValue(in, 4), 0);
  int32_t width = LinkNumber(ArgValue(in, 5), 0);
  int32_t height = LinkNumber(ArgValue(in, 6), 0);
  int32_t cursor = LinkNumber(ArgValue(in, 7), target.empty() ? 0 : 1);
  if (forceCursor && !target.empty()) cursor = 1;
  std::string pressed = ArgValue(in, 8);
  std::string sound = ArgValue(in, 9);

  if (IsPictureName(label)) {
    if (PictureExists(in, label)) {
      LoadToBufShp(in, label);
      if (width == 0 || height == 0) {
        width = d.bufShp.Width();
        height = d.bufShp.Height();
      }
      StretchPicture(d.bufShp, surface, {left, top, width, height}, false);
    }
  } else {
    label = in.ExpandAllMarkup(label);
    FontSpec font = d.style.Font();
    TextExtent extent = d.Text().Measure(font, label);
    d.Text().Draw(surface, left, top, font, label);
    width = extent.width;
    height = extent.height;
  }
  d.areas[d.areas.NewArea(group)] =
      ClickArea{true, left, top, height, width, cursor, "", label, target, pressed, sound};
}

// "linkfunc=", "lnkfnc=": only while the command panel is visible.
void PanelLink(Interpreter& in) {
  Display& d = DisplayOf(in);
  if (!d.layout.abok2.visible) return;
  DrawnLink(in, d.panelBuffer, AreaGroup::kFnc, false);
}

// "linkpainel=", "lnkpan=", "linkpan=": on the backdrop; a target always gets the link cursor.
void BackdropLink(Interpreter& in) {
  Display& d = DisplayOf(in);
  DrawnLink(in, d.backdrop, AreaGroup::kPan, true);
  d.PicturesChanged();
}

// "fncfnd=": the command panel's background colour (empty: settings line 94).
void PanelBackground(Interpreter& in) {
  Display& d = DisplayOf(in);
  std::string text = ArgValue(in, 1);
  if (text.empty()) text = in.game.Setting(SettingsLine::kPanelColor);
  in.Trace(text);
  uint32_t colour = text.empty() ? d.style.backColor : ColorFromText(text);
  d.panelBrush = colour;
  d.layout.abok2.color = colour;
  d.LayoutChanged();
}

// "fnctxt=": the command panel's text colour (empty: settings line 19).
void PanelTextColour(Interpreter& in) {
  Display& d = DisplayOf(in);
  std::string text = ArgValue(in, 1);
  if (text.empty()) text = in.game.Setting(SettingsLine::kTextColor);
  in.Trace(text);
  uint32_t colour = text.empty() ? d.style.textColor : ColorFromText(text);
  d.panelFont.color = colour;
  d.layout.abok2.font.color = colour;
  d.LayoutChanged();
}

}  // namespace

void RegisterPanelCommands(Dispatcher& d) {
  d.Register({"lnkfnc=", {"linkfunc=", "lnkfnc="}, PanelLink, "tsvvvvvpf"});
  d.Register({"lnkpan=", {"linkpainel=", "lnkpan=", "linkpan="}, BackdropLink, "tsvvvvvpf"});
  d.Register({"fncfnd=", {"fncfnd="}, PanelBackground, "v"});
  d.Register({"fnctxt=", {"fnctxt="}, PanelTextColour, "v"});
}

}  // namespace varneth
