// The free display ("display", "display="): a text or a picture placed on a screen area, and the
// map picture saved after each one drawn on it; and PlacePicture, which draws a picture file.
#include <algorithm>

#include "engine/commands.h"
#include "engine/failure.h"
#include "engine/text.h"
#include "graphics/drawing.h"
#include "graphics/picture_codecs.h"
#include "platform/game_sandbox.h"
#include "present/html/html_page.h"
#include "present/map/map.h"
#include "present/pictures/picture_targets.h"
#include "present/present_commands.h"
#include "present/screen/display.h"
#include "present/screen/layout.h"
#include "present/screen/monitor_state.h"
#include "present/text/text_output.h"

namespace varneth {
namespace {

// Goes to the trace when the area is not one of the four names; both the picture form and the text
// form use it.
constexpr std::string_view kNoArea = " <--- n\xE3o indicou o local tel/fnc/tel!";

// The four areas are tel, fnc, pan and map, matched exactly and case-sensitively.
bool IsDisplayArea(const std::string& area) {
  return area == "tel" || area == "fnc" || area == "pan" || area == "map";
}

// The arguments after the first, expanded, with an empty left or top read as "0".
struct FreeDisplayArgs {
  // Kept as text so the trace echoes them as typed; numbers are read only where they are used.
  std::string area, left, top, width, height, sizeOrAlign, colour, style;
  int32_t Left() const { return IntOr(left, 0); }
  int32_t Top() const { return IntOr(top, 0); }
};

// The picture form: a picture file on an area; in model "2" on "tel", an image tag.
void DisplayPicture(Interpreter& in, const std::string& picture, const FreeDisplayArgs& a) {
  // The file must exist, then the area must be known; each failure only writes to the trace and
  // returns, with nothing drawn.
  Display& d = DisplayOf(in);
  DisplayModel model = in.game.Model();
  if (!PictureExists(in, picture)) return in.Trace(picture + " <--- arquivo inexistente!");
  in.Trace(picture);
  if (!IsDisplayArea(a.area)) return in.Trace("," + a.area + std::string(kNoArea));
  in.Trace("," + a.area + "," + a.left + "," + a.top);

  if (model == DisplayModel::kHtmlPage && a.area == "tel") {
    // Nothing is drawn here; bufShp is loaded only to give the picture's own size for an empty
    // width or height. Example: a 64x32 picture with width "100" and no height gives " width=100
    // height=32".
    LoadToBufShp(in, picture);
    std::string widthText = " width=" + (a.width.empty() ? IntText(d.bufShp.Width()) : a.width);
    std::string heightText =
        " height=" + (a.height.empty() ? IntText(d.bufShp.Height()) : a.height);
    std::string line =
        "<img src=" + in.game.GameFolderUrl + picture + widthText + heightText + " border=0 ";
    const std::string& align = a.sizeOrAlign;
    // Any other alignment value adds no attribute.
    if (align == "left" || align == "right") line += "align=" + align;
    // The division's end tag is left open: the final ">" closes it, right after the image tag.
    if (align == "center") line = "<div align=center>" + line + "></div";
    in.Trace("," + widthText + "," + heightText + "," + align + "," + a.colour + "," + a.style);
    AddPageLine(in, line + ">");
    return;
  }

  // An empty or non-numeric width or height gives 0, which PlacePicture replaces with the
  // picture's own size.
  PictureSize used{IntOr(a.width, 0), IntOr(a.height, 0)};
  int32_t left = ClampCoordinate(a.Left()), top = ClampCoordinate(a.Top());
  if (a.area == "tel") {
    // On tel only the picture-screen and canvas models draw; in other models the given sizes are
    // just traced.
    if (model == DisplayModel::kPictureScreen) {
      used = PlacePicture(in, picture, {left, top, used.width, used.height}, Canvas::kScreen);
    } else if (model == DisplayModel::kCanvas) {
      // In the canvas model the picture is offset by the stack position, which PlacePicture then
      // moves down by the picture's height, so pictures in a row stack downward.
      Rect rect{ClampCoordinate(int64_t{left} + d.pictureStackX),
                ClampCoordinate(int64_t{top} + d.pictureStackY), used.width, used.height};
      used = PlacePicture(in, picture, rect, Canvas::kModel3);
    }
  } else if (a.area == "fnc") {
    used = PlacePicture(in, picture, {left, top, used.width, used.height}, Canvas::kPanel);
  } else if (a.area == "pan") {
    used = PlacePicture(in, picture, {left, top, used.width, used.height}, Canvas::kBackdrop);
    // Only the backdrop signals PicturesChanged here.
    d.PicturesChanged();
  } else {
    used = PlacePicture(in, picture, {left, top, used.width, used.height}, Canvas::kMap);
  }
  in.Trace("," + IntText(used.width) + "," + IntText(used.height));
  // Each picture drawn on the map is written to file at once, so a failed write throws from this
  // command.
  if (a.area == "map") SaveMapPicture(in);
}

// The page line of a text in model "2": the font, then the style letters' tags around the text.
std::string PageTextLine(Interpreter& in, const std::string& text, const std::string& colour,
                         const FreeDisplayArgs& a, const std::string& style) {
  const Display& d = DisplayOf(in);
  static constexpr struct {
    char letter;
    const char* open;
    const char* close;
  } kTags[] = {{'B', "<b>", "</b>"}, {'I', "<em>", "</em>"}, {'U', "<u>", "</u>"}};
  std::string open, close;
  for (size_t i = 0; i < std::size(kTags) && i < style.size(); ++i) {
    if (style[i] != kTags[i].letter) continue;
    open += kTags[i].open;
    // Closing tags are put in front, so they nest in reverse: "<b><em>text</em></b>".
    close = kTags[i].close + close;
  }
  // sizeOrAlign goes in as typed, so an empty size gives "font-Size:px".
  return "<font face=" + d.style.fontName + " color=#" + colour +
         " style=\"font-Size:" + a.sizeOrAlign + "px; \">" + open + text + close + "</font>";
}

// The text form: the canvas writer on an area, or a page line in model "2".
void DisplayText(Interpreter& in, std::string text, const FreeDisplayArgs& a) {
  Display& d = DisplayOf(in);
  DisplayModel model = in.game.Model();
  // Markup is expanded for '~' first, then for '^', each only when its marker appears.
  for (char marker : {'~', '^'})
    if (text.find(marker) != std::string::npos) text = in.ExpandMarkup(marker, text);
  // Only the first five characters reach the trace; a text that is empty after expansion stops
  // here.
  in.Trace(text.substr(0, 5));
  if (text.empty()) return in.Trace(" <--- texto/frase inexistente!");
  in.Trace("," + a.area);
  if (!IsDisplayArea(a.area)) return in.Trace(std::string(kNoArea));
  in.Trace("," + a.left + "," + a.top + a.left + "," + a.top + ",");

  // Stays 0 for the map, and for tel in models other than canvas and picture screen.
  int32_t defaultWidth = 0;
  Canvas canvas = Canvas::kMap;
  if (a.area == "tel") {
    canvas = model == DisplayModel::kCanvas ? Canvas::kModel3 : Canvas::kScreen;
    if (model == DisplayModel::kCanvas)
      defaultWidth = ClampCoordinate(int64_t{d.telMod3.Width()} - d.pictureStackX);
    else if (model == DisplayModel::kPictureScreen)
      defaultWidth = d.screenBuffer.Width();
  } else if (a.area == "fnc") {
    canvas = Canvas::kPanel;
    defaultWidth = d.panelBuffer.Width();
  } else if (a.area == "pan") {
    canvas = Canvas::kBackdrop;
    defaultWidth = d.backdrop.Width();
  }
  int32_t width = IntOr(a.width, 0);
  if (width == 0) width = defaultWidth;
  int32_t height = IntOr(a.height, 0);
  // The height falls back to the last size used, read before the line below overwrites it.
  // Example: a call with size 14, then one with no height and no size, gives height 14 and size
  // style.fontSize.
  if (height == 0) height = d.printFontSize;
  int32_t size = IntOr(a.sizeOrAlign, d.style.fontSize);
  d.printFontSize = size;
  std::string colour = a.colour.empty() ? ColorText(d.style.textColor) : a.colour;
  // The lowercase default matches none of PageTextLine's uppercase letters.
  std::string style = a.style.empty() ? "biu" : a.style;

  if (a.area == "tel" && model == DisplayModel::kHtmlPage) {
    AddPageLine(in, PageTextLine(in, text, colour, a, style));
    return in.Trace(a.width + "," + a.height + "," + a.sizeOrAlign + "," + a.colour + "," +
                    a.style);
  }
  // Areas other than tel always draw; on tel, HTML has already returned and only the
  // picture-screen and canvas models draw.
  bool drawn =
      a.area != "tel" || model == DisplayModel::kPictureScreen || model == DisplayModel::kCanvas;
  if (drawn) {
    // HoldMapPicture creates the map picture if it is empty, so there is a surface to write on.
    if (canvas == Canvas::kMap) HoldMapPicture(in);
    DrawWrappedText(
        in, WrappedText{text, colour, canvas, size, height, width, a.Top(), a.Left(), "0", style});
    if (canvas == Canvas::kBackdrop) d.PicturesChanged();
  }
  in.Trace(IntText(width) + "," + IntText(height) + "," + IntText(size) + "," + colour + "," +
           style);
  // The canvas stays kMap only for the "map" area, because every other valid area sets its own.
  if (canvas == Canvas::kMap) SaveMapPicture(in);
}

// "display", "display=": text or picture, area, left, top, width, height, size (text) or
// alignment (HTML picture), colour, style letters.
void FreeDisplay(Interpreter& in) {
  Display& d = DisplayOf(in);
  DisplayModel model = in.game.Model();
  std::string first = ArgValue(in, 1);
  // The raw argument "$" takes the current model's text instead: msgText for the picture screen,
  // memo3 for canvas and monitor, a literal "$" for typed text and HTML; other models keep the
  // expanded value.
  if (in.Args[1] == "$") {
    if (model == DisplayModel::kPictureScreen) first = d.layout.msgText;
    if (model == DisplayModel::kCanvas || model == DisplayModel::kMonitor) first = d.memo3;
    if (model == DisplayModel::kTypedText || model == DisplayModel::kHtmlPage) first = "$";
  }
  FreeDisplayArgs a{ArgValue(in, 2), ArgValue(in, 3), ArgValue(in, 4), ArgValue(in, 5),
                    ArgValue(in, 6), ArgValue(in, 7), ArgValue(in, 8), ArgValue(in, 9)};
  // Left and Top already read empty as 0; these lines set the text so the trace shows "0" as well.
  if (a.left.empty()) a.left = "0";
  if (a.top.empty()) a.top = "0";
  if (IsPictureName(first))
    DisplayPicture(in, first, a);
  else
    DisplayText(in, first, a);
}

}  // namespace

// The picture always goes through bufShp first; a zero width or height means its own size, and the
// size returned is the one it was drawn with.
PictureSize PlacePicture(Interpreter& in, const std::string& name, Rect rect, Canvas target) {
  Display& d = DisplayOf(in);
  LoadToBufShp(in, name);
  if (rect.width == 0) rect.width = d.bufShp.Width();
  if (rect.height == 0) rect.height = d.bufShp.Height();
  Bitmap* surface = nullptr;
  switch (target) {
    case Canvas::kScreen:
      surface = &d.screenBuffer;
      break;
    case Canvas::kModel3: {
      // Example: telMod3 400 high with a rect at top 380, height 50 gives bottom 430, so telMod3
      // grows to 440 rows, filled with the background colour and limited by ClampPictureSize.
      int64_t bottom = int64_t{rect.top} + rect.height;
      if (d.telMod3.Height() < bottom) {
        PictureSize grown = ClampPictureSize(d.telMod3.Width(), bottom + 10);
        Resize(d.telMod3, grown.width, grown.height, d.style.backColor);
      }
      // The picture's own height, whatever height it is drawn with.
      d.pictureStackY = ClampCoordinate(int64_t{d.pictureStackY} + d.bufShp.Height());
      surface = &d.telMod3;
      break;
    }
    case Canvas::kPanel:
      surface = &d.panelBuffer;
      break;
    case Canvas::kBackdrop:
      surface = &d.backdrop;
      break;
    case Canvas::kMap:
      // The map picture is created if empty before it is drawn on.
      HoldMapPicture(in);
      surface = &MapOf(in).picture;
      break;
    case Canvas::kMonitor:
      surface = &MonitorOf(in).buffer;
      break;
  }
  PlaceInRect(d.bufShp, *surface, rect, true);
  return {rect.width, rect.height};
}

// Only creates the picture when it is empty; an existing one keeps its size even if sbc1 has
// changed.
void HoldMapPicture(Interpreter& in) {
  const Area& box = DisplayOf(in).layout.sbc1;
  Bitmap& picture = MapOf(in).picture;
  if (picture.IsEmpty()) picture = GameBitmap(box.width, box.height, kOpaqueBlack);
}

bool IsPlainFileName(std::string_view name) {
  // The three-character view includes NUL. "map.bmp" passes, while "a/map.bmp", "a\map.bmp" and
  // "x..bmp" fail, because any ".." at all is rejected.
  return !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos &&
         name.find("..") == std::string::npos;
}

void SaveMapPicture(Interpreter& in) {
  const MapState& map = MapOf(in);
  // The save name comes from the game: a plain file name, so that the map lands in the picture
  // folder and nowhere else.
  std::optional<std::string> path;
  if (IsPlainFileName(map.saveName))
    path = in.game.Files().FileIn(in.game.PictureDir, map.saveName);
  // A name that is not plain, or that FileIn gives no path for, is only traced; nothing is written
  // and nothing is thrown.
  if (!path) return in.Trace(std::string(kOutsideGameFolder));
  // The picture is written as BMP; a failed write throws ScriptFailure and ends the command.
  if (!in.game.Files().Write(*path, WriteBmp(map.picture)))
    throw ScriptFailure("N\xE3o consegui gravar " + in.game.PictureDir + map.saveName);
}

void RegisterFreeDisplayCommands(Dispatcher& d) {
  // Both command names go to FreeDisplay.
  d.Register({"display=", {"display=", "display"}, FreeDisplay, "tvvvvvvvv"});
}

}  // namespace varneth
