// The pointer on the drawn surfaces (picture screen, command panel, model-3 canvas, window
// backdrop): hover cursors, press and release, pressed pictures and sounds, and their targets.
#include "present/clicks/surface_clicks.h"

#include "engine/text.h"
#include "graphics/drawing.h"
#include "present/pictures/picture_targets.h"
#include "present/screen/display.h"
#include "sound/sound.h"

namespace varneth {
namespace {

AreaRange RangeOfSurface(Surface surface) {
  switch (surface) {
    case Surface::kScreen:
      return RangeOf(AreaGroup::kTel);
    case Surface::kPanel:
      return RangeOf(AreaGroup::kFnc);
    case Surface::kBackdrop:
      return RangeOf(AreaGroup::kPan);
    case Surface::kModel3:
      break;
  }
  return RangeOf(AreaGroup::kMd3);
}

Bitmap& VisiblePicture(Display& d, Surface surface) {
  switch (surface) {
    case Surface::kScreen:
      return d.tela;
    case Surface::kPanel:
      return d.telCmd;
    case Surface::kBackdrop:
      return d.backdrop;
    case Surface::kModel3:
      break;
  }
  return d.tela3;
}

const char* ButtonName(MouseButton button) {
  switch (button) {
    case MouseButton::kLeft:
      return "btlf";
    case MouseButton::kMiddle:
      return "btmd";
    case MouseButton::kRight:
      break;
  }
  return "btrg";
}

// The hovered record, when it is one of the surface's.
ClickArea* Hovered(Display& d, Surface surface) {
  AreaRange range = RangeOfSurface(surface);
  int32_t i = d.areas.hovered;
  return i >= range.first && i <= range.last ? &d.areas[i] : nullptr;
}

// Draws a picture at the area's place on the visible picture: unscaled when it has the area's
// size, stretched otherwise. A missing picture leaves the surface as it is.
void ShowAtArea(Interpreter& in, Surface surface, const ClickArea& area, const std::string& name) {
  if (!IsPictureName(name) || !PictureExists(in, name)) return;
  Display& d = DisplayOf(in);
  LoadToBufShp(in, name);
  StretchPicture(d.bufShp, VisiblePicture(d, surface),
                 {area.left, area.top, area.width, area.height}, false);
  d.PicturesChanged();
}

// "picFmap" on the panel or the backdrop: the map page, with the command input hidden; again,
// the display model's page with the input's visibility and the notebook's height of before.
void ToggleMap(Display& d, DisplayModel model) {
  Layout& l = d.layout;
  if (l.page != DisplayPage::kMapa) {
    d.mapInputVisible = l.input.visible;
    d.mapAbok1Height = l.abok1.height;
    l.input.visible = false;
    l.page = DisplayPage::kMapa;
  } else {
    l.page = model == DisplayModel::kTypedText  ? DisplayPage::k0
             : model == DisplayModel::kHtmlPage ? DisplayPage::k2
             : model == DisplayModel::kCanvas   ? DisplayPage::k3
                                                : DisplayPage::k1;
    l.abok1.height = d.mapAbok1Height;
    l.input.visible = d.mapInputVisible;
  }
  d.mapShown = l.page == DisplayPage::kMapa;
  d.LayoutChanged();
}

// The panel and the backdrop toggle the map page with "picFmap"; elsewhere it names a script.
bool TogglesMap(Surface surface, const std::string& target) {
  return (surface == Surface::kPanel || surface == Surface::kBackdrop) && target == "picFmap";
}

}  // namespace

int32_t PointerMoved(Interpreter& in, Surface surface, int32_t x, int32_t y) {
  Display& d = DisplayOf(in);
  d.areas.hovered = d.areas.HitTest(RangeOfSurface(surface), x, y);
  if (d.areas.hovered >= 0) return d.areas[d.areas.hovered].cursor;
  return surface == Surface::kBackdrop ? 1 : 0;
}

void PointerPressed(Interpreter& in, Surface surface, MouseButton button, int32_t x, int32_t y) {
  in.RunGuarded([&] {
    Display& d = DisplayOf(in);
    if (surface == Surface::kScreen || surface == Surface::kModel3)
      in.game.PressedButton = ButtonName(button);
    in.game.LastClick = {x, y};
    if (surface == Surface::kScreen && !d.screenScript.empty()) in.RunScript(d.screenScript, -1);
    ClickArea* area = Hovered(d, surface);
    if (!area) return;
    ClickArea pressed = *area;  // the run above may have reused the record
    if (!pressed.sound.empty()) PlayWave(in, pressed.sound, false);
    if (!pressed.pressedPicture.empty()) ShowAtArea(in, surface, pressed, pressed.pressedPicture);
  });
}

void PointerReleased(Interpreter& in, Surface surface, int32_t x, int32_t y) {
  in.RunGuarded([&] {
    Display& d = DisplayOf(in);
    if (surface == Surface::kScreen || surface == Surface::kModel3) in.game.PressedButton.clear();
    ClickArea* hovered = Hovered(d, surface);
    if (!hovered) return;
    ClickArea area = *hovered;
    if (!area.pressedPicture.empty()) ShowAtArea(in, surface, area, area.label);
    d.clickOffset = {x - area.left, y - area.top};
    if (surface == Surface::kScreen && StartsWith(area.target, ":")) {
      in.ContinueAtLabel(area.target);
    } else if (TogglesMap(surface, area.target)) {
      ToggleMap(d, in.game.Model());
    } else {
      RunAreaTarget(in, area.target);
    }
  });
}

void CaptionPressed(Interpreter& in) {
  in.RunGuarded([&] {
    std::string script = DisplayOf(in).screenScript;
    if (!script.empty()) in.RunScript(script, -1);
  });
}

}  // namespace varneth
