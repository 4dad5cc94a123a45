// The object display ("dispobj=" and its aliases) and the one-object display ("showobj="): grids
// of clickable object tiles, and one object's name, description or picture.
#include "present/pictures/object_display.h"

#include <algorithm>

#include "engine/commands.h"
#include "engine/failure.h"
#include "engine/text.h"
#include "graphics/drawing.h"
#include "present/html/html_page.h"
#include "present/pictures/picture_targets.h"
#include "present/present_commands.h"
#include "present/screen/display.h"
#include "present/screen/layout.h"
#include "present/screen/monitor_state.h"
#include "present/text/text_output.h"
#include "world/objects.h"

namespace varneth {
namespace {

// The surface and click group of a screen area name; no surface for any other name.
struct AreaSurface {
  // A null surface means the name is not a drawing area, and callers then draw nothing.
  Bitmap* surface = nullptr;
  AreaGroup group = AreaGroup::kTel;
};
// "map" is not a target here, unlike in the free display.
AreaSurface SurfaceOfArea(Display& d, const std::string& area) {
  if (area == "tel") return {&d.screenBuffer, AreaGroup::kTel};
  if (area == "fnc") return {&d.panelBuffer, AreaGroup::kFnc};
  if (area == "pan") return {&d.backdrop, AreaGroup::kPan};
  return {};
}

// Model "2" on "tel": the grid as an absolutely placed division of linked pictures.
void HtmlObjectGrid(Interpreter& in, const std::vector<size_t>& objects, int64_t cell) {
  // The placement comes from the objectGrid fields that ObjectDisplay has just set.
  const ObjectGrid& g = DisplayOf(in).objectGrid;
  AddPageLine(in, "<div style=\"width:" + IntText(g.width) + "px; height:" + IntText(g.height) +
                      "px; position:absolute; top:" + IntText(g.top) +
                      "px; left:" + IntText(g.left) + "px;\">");
  // The cell side is used for both width and height, so tiles are square.
  const std::string size = std::to_string(cell);
  WalkObjectGrid(
      objects, cell, g.columns, g.height, false,
      [&](size_t index, int64_t, int64_t) {
        // Each tile links to "Scp=" followed by the object's id; the second callback adds a line
        // break.
        AddPageLine(in, "<a href=Scp=" + ObjectId(in.game, index) + ">");
        AddPageLine(in, "<img src=" + in.game.PictureDir + *ObjectProperty(in.game, index, "shp") +
                            " width=" + size + " height=" + size + " border=0></a>");
      },
      [&] { AddPageLine(in, "<br>"); });
  AddPageLine(in, "</div>");
}

// ShowObjectGrid: the grid of the objects at `place` on the area, for every model but "4".
void ShowObjectGrid(Interpreter& in, const std::string& place, const std::string& area) {
  Display& d = DisplayOf(in);
  const ObjectGrid& g = d.objectGrid;
  // The column count is checked before the division; zero throws.
  if (g.columns == 0) throw ScriptFailure("Divis\xE3o por zero");
  // Integer division: width 200 or 203 with 5 columns both give 40-pixel cells.
  const int64_t cell = g.width / g.columns;
  DisplayModel model = in.game.Model();
  // The typed-text model has nothing to draw on tel; other areas still go on.
  if (model == DisplayModel::kTypedText && area == "tel") return;
  std::vector<size_t> objects = ObjectsAt(in.game, place);
  if (model == DisplayModel::kHtmlPage && area == "tel") return HtmlObjectGrid(in, objects, cell);

  AreaSurface target = SurfaceOfArea(d, area);
  // An unknown area name draws no tiles and makes no click areas.
  if (!target.surface) return;
  const int32_t side = ClampCoordinate(cell);
  WalkObjectGrid(
      objects, cell, g.columns, g.height, false,
      [&](size_t index, int64_t x, int64_t y) {
        int32_t left = ClampCoordinate(g.left + x), top = ClampCoordinate(g.top + y);
        Bitmap tile;
        LoadTilePicture(in, *ObjectProperty(in.game, index, "shp"), tile);
        // Each tile is stretched to side by side, keyed by BottomLeftKey of the tile.
        StretchPictureKeyed(tile, *target.surface, {left, top, side, side}, BottomLeftKey(tile));
        // Each tile registers a click area in its area's group that carries the object's id, so a
        // click can be traced back to the object.
        d.areas[d.areas.NewArea(target.group)] =
            ClickArea{true, left, top, side, side, 1, "", "", ObjectId(in.game, index), "", ""};
      },
      [] {});
  // Only the backdrop needs PicturesChanged.
  if (area == "pan") d.PicturesChanged();
}

// "dispobj=", "displayobjetos=", "dispobjts=", "showobjs=": place, area, left, top, width,
// height, columns.
void ObjectDisplay(Interpreter& in) {
  Display& d = DisplayOf(in);
  std::string place = ArgValue(in, 1);
  // An empty place means "jog", and "loc" means the current location; area defaults to "fnc".
  if (place.empty()) place = "jog";
  if (place == "loc") place = in.game.CurrentLocation;
  std::string area = ArgValue(in, 2);
  if (area.empty()) area = "fnc";
  in.Trace(place + "," + area);
  ObjectGrid& g = d.objectGrid;
  // Order: left, top, width, height, columns. Width and height default to the panel buffer's size
  // even for tel or pan, and columns to 5.
  g = {IntOr(ArgValue(in, 3), 0), IntOr(ArgValue(in, 4), 0),
       IntOr(ArgValue(in, 5), d.panelBuffer.Width()),
       IntOr(ArgValue(in, 6), d.panelBuffer.Height()), IntOr(ArgValue(in, 7), 5)};
  if (in.game.Model() == DisplayModel::kMonitor) {
    // The monitor model hands only the place to its objectGrid callback and ignores the area;
    // nothing happens if no callback is set.
    if (MonitorState& m = MonitorOf(in); m.objectGrid) m.objectGrid(in, place);
  } else {
    ShowObjectGrid(in, place, area);
  }
  in.Trace("," + IntText(g.left) + "," + IntText(g.top) + "," + IntText(g.width) + "," +
           IntText(g.height) + "," + IntText(g.columns));
}

// A new line at the end of the message box of model "1".
void AddMessageLine(Display& d, const std::string& line) {
  std::string& text = d.layout.msgText;
  // A line break is added only when missing, so "a" then "b" gives "a\r\nb\r\n".
  if (!text.empty() && !text.ends_with("\r\n")) text += "\r\n";
  text += line + "\r\n";
  d.TextChanged();
}

// The name drawn on the picture screen in the font's size changed and the colour given, clipped
// to the rectangle: the rectangle is cut out, written on and put back.
void DrawClippedName(Interpreter& in, const std::string& name, Rect rect, int32_t sizeChange,
                     const std::string& colour) {
  Display& d = DisplayOf(in);
  // An empty colour throws before anything is drawn.
  if (colour.empty()) throw ScriptFailure("'$' n\xE3o \xE9 um valor de cor v\xE1lido");
  FontSpec font = d.screenFont;
  // The working font is a copy of screenFont: the style's size plus the change, with the colour
  // read from the text.
  font.size = ClampCoordinate(int64_t{d.style.fontSize} + sizeChange);
  font.color = ColorFromText(colour);
  Bitmap& screen = d.screenBuffer;
  // Clipped to the screen in 64 bits: left -10 and width 50 on a 300-wide screen give x0 0 and x1
  // 40.
  int64_t x0 = std::max<int64_t>(rect.left, 0), y0 = std::max<int64_t>(rect.top, 0);
  int64_t x1 = std::min<int64_t>(int64_t{rect.left} + rect.width, screen.Width());
  int64_t y1 = std::min<int64_t>(int64_t{rect.top} + rect.height, screen.Height());
  if (x0 < x1 && y0 < y1) {
    Bitmap piece(static_cast<int32_t>(x1 - x0), static_cast<int32_t>(y1 - y0));
    for (int64_t y = y0; y < y1; ++y)
      std::copy_n(screen.Row(static_cast<int32_t>(y)) + x0, piece.Width(),
                  piece.Row(static_cast<int32_t>(y - y0)));
    // The offset is negative when clipped, so the text keeps its place and its cut-off part falls
    // outside the piece.
    d.Text().Draw(piece, ClampCoordinate(rect.left - x0), ClampCoordinate(rect.top - y0), font,
                  name);
    DrawPicture(piece, screen, static_cast<int32_t>(x0), static_cast<int32_t>(y0), false);
  }
  // screenFont is reset to the style after every call, even when nothing was drawn.
  d.screenFont.size = d.style.fontSize;
  d.screenFont.color = d.style.textColor;
}

// "showobj=" in model "1".
void ShowObjectOnScreen(Interpreter& in, size_t index, const std::string& part) {
  Display& d = DisplayOf(in);
  const std::string where = ArgValue(in, 3);
  if (part == "tit") {
    std::string name = in.ExpandAllMarkup(*ObjectProperty(in.game, index, "nom"));
    if (where == "msg") return AddMessageLine(d, name);
    if (where == "tel") {
      Rect rect{ClampCoordinate(IntOr(ArgValue(in, 4), 0)),
                ClampCoordinate(IntOr(ArgValue(in, 5), 0)),
                ClampCoordinate(IntOr(ArgValue(in, 6), d.screenBuffer.Width())),
                ClampCoordinate(IntOr(ArgValue(in, 7), d.screenBuffer.Height()))};
      return DrawClippedName(in, name, rect, IntOr(ArgValue(in, 8), 0), ArgValue(in, 9));
    }
    // The panel gets the name at left and top with the panel font, without clipping or size
    // change; any other where draws nothing.
    if (where == "fnc")
      d.Text().Draw(d.panelBuffer, ClampCoordinate(IntOr(ArgValue(in, 4), 0)),
                    ClampCoordinate(IntOr(ArgValue(in, 5), 0)), d.panelFont, name);
  } else if (part == "dsc") {
    // The description ignores where and always goes to the message box.
    AddMessageLine(d, in.ExpandAllMarkup(*ObjectProperty(in.game, index, "dsc")));
  } else if (part == "shp") {
    AreaSurface target = SurfaceOfArea(d, where);
    // bufShp is loaded even when where has no surface; the size defaults to 180x180.
    LoadToBufShp(in, *ObjectProperty(in.game, index, "shp"));
    Rect rect{
        ClampCoordinate(IntOr(ArgValue(in, 4), 0)), ClampCoordinate(IntOr(ArgValue(in, 5), 0)),
        ClampCoordinate(IntOr(ArgValue(in, 6), 180)), ClampCoordinate(IntOr(ArgValue(in, 7), 180))};
    if (target.surface) StretchPicture(d.bufShp, *target.surface, rect, true);
    if (where == "pan") d.PicturesChanged();
  }
}

// "showobj=" in model "2": page lines; the fifth argument is the title's colour.
void ShowObjectOnPage(Interpreter& in, size_t index, const std::string& part) {
  if (part == "tit") {
    AddPageLine(in, "<font color=#" + ArgValue(in, 5) + " style=\"font-size:1.3em; \">" +
                        in.ExpandAllMarkup(*ObjectProperty(in.game, index, "nom")) + "</font>");
  } else if (part == "dsc") {
    AddPageLine(in, in.ExpandAllMarkup(*ObjectProperty(in.game, index, "dsc")) + "<br>");
  } else if (part == "shp") {
    // Numeric text is kept as typed; anything else becomes "180".
    auto sizeText = [&](int slot) {
      std::string text = ArgValue(in, slot);
      int32_t value;
      return ParseInt(text, value) ? text : std::string("180");
    };
    std::string align = ArgValue(in, 4);
    AddPageLine(in, "<img src=" + in.game.GameFolderUrl + *ObjectProperty(in.game, index, "shp") +
                        " width=" + sizeText(6) + " height=" + sizeText(7) + " border=0 " +
                        (align.empty() ? "" : "align=" + align) + ">");
  }
}

// "showobj=": object id, part ("tit", "dsc", "shp"), where ("msg", "tel", "fnc", "pan"), left,
// top, width, height, size change, colour. Nothing goes to the trace.
void ShowObject(Interpreter& in) {
  std::optional<size_t> index = FindObject(in.game, ArgValue(in, 1));
  // An unknown object id returns silently.
  if (!index) return;
  std::string part = ArgValue(in, 2);
  switch (in.game.Model()) {
    case DisplayModel::kTypedText:
      // Typed text writes the name or description with a line break; "shp" does nothing here.
      if (part == "tit" || part == "dsc")
        WriteToMemo0(in, in.ExpandAllMarkup(
                             *ObjectProperty(in.game, *index, part == "tit" ? "nom" : "dsc")) +
                             "\r\n");
      break;
    case DisplayModel::kPictureScreen:
      ShowObjectOnScreen(in, *index, part);
      break;
    case DisplayModel::kHtmlPage:
      ShowObjectOnPage(in, *index, part);
      break;
    // Canvas, monitor and any other model do nothing.
    default:
      break;
  }
}

}  // namespace

void LoadTilePicture(Interpreter& in, const std::string& name, Bitmap& tile) {
  LoadPictureOrFail(in.game.Files(), in.game.PictureDir, name, tile);
}

void RegisterObjectDisplayCommands(Dispatcher& d) {
  // All four names call ObjectDisplay.
  d.Register({"dispobj=",
              {"dispobj=", "displayobjetos=", "dispobjts=", "showobjs="},
              ObjectDisplay,
              "vvvvvvv"});
  d.Register({"showobj=", {"showobj="}, ShowObject, "vvvvvvvvv"});
}

}  // namespace varneth
