// Drawing the visor: the view out of the visor picture, its elements and the overlay, composed
// off screen and shown in one copy.
#include <algorithm>

#include "effects/visor.h"
#include "graphics/picture_loader.h"
#include "graphics/view_copy.h"
#include "present/clicks/click_areas.h"
#include "present/screen/display.h"
#include "present/screen/layout.h"

namespace varneth {
namespace {

// A visor element's text format: colour RRGGBB, then "B", "I", "U" in positions 7 to 9.
FontSpec FontOfFormat(const std::string& format) {
  FontSpec font;
  font.color = ColorFromTextOr(format.substr(0, std::min<size_t>(format.size(), 6)), kOpaqueBlack);
  font.bold = format.size() > 6 && format[6] == 'B';
  font.italic = format.size() > 7 && format[7] == 'I';
  font.underline = format.size() > 8 && format[8] == 'U';
  return font;
}

// The pictures of the elements, loaded as they are drawn; one that does not load draws nothing.
void DrawElementPicture(Interpreter& in, const ClickArea& area, bool hovered, Bitmap& work,
                        int32_t x, int32_t y) {
  Display& d = DisplayOf(in);
  const std::string& name =
      hovered && !area.pressedPicture.empty() ? area.pressedPicture : area.label;
  if (name.empty()) return;
  if (LoadPicture(in.game.Files(), in.game.PictureDir, name, d.bufShp)) return;
  DrawPicture(d.bufShp, work, x, y, true);
}

// Draws a text element; its drawn size goes into the record.
void DrawElementText(Interpreter& in, ClickArea& area, bool hovered, Bitmap& work, int32_t x,
                     int32_t y) {
  Display& d = DisplayOf(in);
  const std::string& format = area.pressedPicture;
  FontSpec font = FontOfFormat(format);
  const std::string text = in.ExpandMarkup('^', in.ExpandMarkup('~', area.label));
  TextExtent extent = d.Text().Measure(font, text);
  area.width = extent.width;
  area.height = extent.height;
  d.Text().Draw(work, x, y, font, text);
  bool underline = font.underline;
  uint32_t colour = font.color;
  if (hovered && !area.target.empty()) {
    underline = true;
    colour =
        ColorFromTextOr(in.game.Setting(SettingsLine::kVisitedLinkColor), d.style.visitedLinkColor);
  }
  if (!underline) return;
  const int64_t base = int64_t{y} + extent.height;
  HorizontalLine(work, x, ClampCoordinate(int64_t{x} + extent.width), ClampCoordinate(base - 2), 2,
                 colour);
  work.SetPixel(x, ClampCoordinate(base - 3), colour);
}

}  // namespace

Bitmap& VisorTarget(Interpreter& in) {
  Display& d = DisplayOf(in);
  return in.game.Model() == DisplayModel::kCanvas ? d.tela3 : d.tela;
}

void DrawVisor(Interpreter& in, Bitmap& target, int32_t sx, int32_t sy, int32_t w, int32_t h) {
  Display& d = DisplayOf(in);
  VisorState& v = VisorOf(in);
  // Only the part of the rectangle on the target is composed: nothing else of it is shown.
  const int64_t x0 = std::max<int64_t>(v.rect.left, 0);
  const int64_t y0 = std::max<int64_t>(v.rect.top, 0);
  const int64_t x1 = std::min<int64_t>(int64_t{v.rect.left} + v.rect.width, target.Width());
  const int64_t y1 = std::min<int64_t>(int64_t{v.rect.top} + v.rect.height, target.Height());
  if (x0 >= x1 || y0 >= y1) return;
  const auto ox = static_cast<int32_t>(x0), oy = static_cast<int32_t>(y0);
  const auto ww = static_cast<int32_t>(x1 - x0), wh = static_cast<int32_t>(y1 - y0);
  if (v.work.Width() != ww || v.work.Height() != wh) v.work = Bitmap(ww, wh);
  Bitmap& work = v.work;
  work.Fill(d.screenBrush);

  // The view, in the work bitmap's coordinates.
  const Rect to{v.rect.left - ox, v.rect.top - oy, v.rect.width, v.rect.height};
  if (v.mode == VisorMode::kPanorama) {
    bool joined = CopyPanoramaView(v.picture, {sx, sy, w, h}, work, to, d.screenBrush);
    v.drawX = joined ? ClampCoordinate(int64_t{v.originX} - v.picture.Width()) : v.originX;
  } else {
    CopyView(v.picture, {sx, sy, w, h}, work, to, d.screenBrush);
  }

  // Elements: "img" and "txt" stay where they are on the screen, "fig" and "lnk" move with the
  // view.
  ClickAreas& areas = d.areas;
  const int32_t shiftX = v.mode == VisorMode::kPanorama ? v.drawX : v.originX;
  const int32_t shiftY = v.mode == VisorMode::kPanorama ? 0 : v.originY;
  for (int32_t i = kFirstVisorRecord; i <= kLastVisorRecord; ++i) {
    ClickArea& area = areas[i];
    if (!area.active) continue;
    const bool hovered = areas.hovered == i;
    const bool moves = area.kind == "fig" || area.kind == "lnk";
    const int32_t x = ClampCoordinate(int64_t{area.left} - (moves ? shiftX : 0) - ox);
    const int32_t y = ClampCoordinate(int64_t{area.top} - (moves ? shiftY : 0) - oy);
    if (area.kind == "fig" || area.kind == "img")
      DrawElementPicture(in, area, hovered, work, x, y);
    else if (area.kind == "txt" || area.kind == "lnk")
      DrawElementText(in, area, hovered, work, x, y);
  }
  if (!v.overlay.empty()) DrawPicture(d.hud, work, -ox, -oy, true);
  DrawPicture(work, target, ox, oy, false);
  d.PicturesChanged();
}

void DrawVisorView(Interpreter& in) {
  VisorState& v = VisorOf(in);
  DrawVisor(in, VisorTarget(in), v.originX, v.originY, v.rect.width, v.rect.height);
}

}  // namespace varneth
