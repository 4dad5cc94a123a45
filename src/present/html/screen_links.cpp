// "linktel=" and its aliases: links on the picture screen (model "1"), in the HTML page (model
// "2") and on the model-3 canvas (model "3").
#include <algorithm>

#include "engine/commands.h"
#include "engine/text.h"
#include "graphics/drawing.h"
#include "graphics/picture_loader.h"
#include "present/html/html_page.h"
#include "present/pictures/picture_targets.h"
#include "present/screen/layout.h"
#include "present/text/text_output.h"

namespace varneth {
namespace {

struct LinkArgs {
  std::string label, target, left, top, width, height, cursor, pressed, sound;
};

// The link's cursor: given, or 1 with a target and 0 without. It must be an integer.
int32_t CursorOf(const LinkArgs& a) {
  if (a.cursor.empty()) return a.target.empty() ? 0 : 1;
  return StrictInt(a.cursor, NotAnInteger::kNotAValidNumber);
}

// Model "2": one page line with the picture or the text, inside an anchor when there is a target.
void PageLink(Interpreter& in, const LinkArgs& a) {
  Display& d = DisplayOf(in);
  const TextStyle& s = d.style;
  std::string anchor = a.target.empty() ? "" : "<a href=Scp=" + a.target + ">";
  std::string close = a.target.empty() ? "" : "</a>";
  if (IsPictureName(a.label)) {
    LoadToBufShp(in, a.label);
    int32_t pictureWidth = d.bufShp.Width();
    std::string widthText = " width=" + (a.left.empty() ? IntText(pictureWidth) : a.left);
    std::string heightText = " height=" + (a.top.empty() ? IntText(d.bufShp.Height()) : a.top);
    if (d.layout.abok1.width < pictureWidth) {
      widthText = " width=" + IntText(d.layout.abok1.width);
      heightText.clear();
    }
    const std::string& align = a.width;
    std::string part = anchor + "<img src=" + in.game.GameFolderUrl + a.label + widthText +
                       heightText + " border=0 ";
    if (align == "left" || align == "right") part += "align=" + align;
    if (align == "center") part = "<div align=center>" + part + "></div";
    AddPageLine(in, part + ">" + close);
    return;
  }
  std::string line = "<font face=" + s.fontName + " color=#" + ColorText(s.textColor) +
                     " style=\"Font-Size:" + IntText(s.fontSize) + "\">";
  if (s.bold) line += "<b>";
  if (s.italic) line += "<em>";
  if (s.underline) line += "<u>";
  line += anchor + a.label;
  if (s.underline) line += "</u>";
  if (s.italic) line += "</em>";
  if (s.bold) line += "</b>";
  AddPageLine(in, line + "</font>" + close);
}

// Models "1" and "3": the label or picture drawn on the surface, with a record of the group.
void DrawnScreenLink(Interpreter& in, const LinkArgs& a, bool model3) {
  Display& d = DisplayOf(in);
  Bitmap& surface = model3 ? d.telMod3 : d.screenBuffer;
  // Saturated, so that the surface's growth (top + height) cannot overflow.
  int32_t left = ClampCoordinate(model3 && a.left.empty() ? d.pictureStackX : IntOr(a.left, 0));
  int32_t top = ClampCoordinate(model3 && a.top.empty() ? d.pictureStackY : IntOr(a.top, 0));
  int32_t width = ClampCoordinate(IntOr(a.width, 0));
  int32_t height = ClampCoordinate(IntOr(a.height, 0));
  int32_t cursor = CursorOf(a);
  std::string label = a.label;
  if (IsPictureName(label)) {
    LoadToBufShp(in, label);
    if (width == 0 || height == 0) {
      width = d.bufShp.Width();
      height = d.bufShp.Height();
    }
    if (model3 && top + height > surface.Height())
      Resize(surface, surface.Width(), top + height, d.style.backColor);
    PlaceInRect(d.bufShp, surface, {left, top, width, height}, true);
  } else {
    label = in.ExpandAllMarkup(label);
    FontSpec font = model3 ? d.style.Font() : d.screenFont;
    if (model3) {
      font.color = d.style.linkColor;
    } else {
      font.bold = d.style.bold;
      font.italic = d.style.italic;
      font.underline = d.style.underline;
    }
    TextExtent extent = d.Text().Measure(font, label);
    width = extent.width;
    height = extent.height;
    if (model3 && top + height > surface.Height())
      Resize(surface, surface.Width(), top + height, d.style.backColor);
    d.Text().Draw(surface, left, top, font, label);
  }
  AreaGroup group = model3 ? AreaGroup::kMd3 : AreaGroup::kTel;
  d.areas[d.areas.NewArea(group)] =
      ClickArea{true, left, top, height, width, cursor, "", label, a.target, a.pressed, a.sound};
  if (model3) {
    // The next item follows on the right.
    d.pictureStackY = top;
    d.pictureStackX = left + width;
  }
}

// "linktel=", "lnktel=", "lnkscr=": label or picture, target, left, top, width, height, cursor,
// pressed picture, sound; in model "2" the third to fifth are width, height and alignment.
void ScreenLink(Interpreter& in) {
  DisplayModel model = in.game.Model();
  if (model == DisplayModel::kTypedText) return in.Trace(" <--- n\xE3o funciona no modelo \"0\"");
  if (model == DisplayModel::kMonitor) return;
  LinkArgs a{ArgValue(in, 1), ArgValue(in, 2), ArgValue(in, 3), ArgValue(in, 4), ArgValue(in, 5),
             ArgValue(in, 6), ArgValue(in, 7), ArgValue(in, 8), ArgValue(in, 9)};
  a.target = in.ResolveScriptName(a.target);
  if (IsPictureName(a.label)) {
    in.Trace(a.label);
    if (!PictureExists(in, a.label)) return in.Trace(" <--- arquivo n\xE3o existe");
  } else {
    in.TraceText = a.label.substr(0, 5);
  }
  in.Trace("," + a.target);
  if (model == DisplayModel::kHtmlPage) return PageLink(in, a);
  if (model == DisplayModel::kPictureScreen || model == DisplayModel::kCanvas)
    DrawnScreenLink(in, a, model == DisplayModel::kCanvas);
}

}  // namespace

void RegisterScreenLinkCommands(Dispatcher& d) {
  d.Register({"linktel=", {"linktel=", "lnktel=", "lnkscr="}, ScreenLink, "tsvvvvvpf"});
}

}  // namespace varneth
