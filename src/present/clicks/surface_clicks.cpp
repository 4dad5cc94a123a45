// The pointer on the drawn surfaces that hold click areas: hover cursors, press and release,
// pressed pictures and sounds, and their targets. The main window's four surfaces are described
// here; other windows describe theirs next to their own code.
#include "present/clicks/surface_clicks.h"

#include "engine/text.h"
#include "graphics/drawing.h"
#include "present/input/input.h"
#include "present/map/map.h"
#include "present/pictures/picture_targets.h"
#include "present/screen/display.h"
#include "sound/sound.h"

namespace varneth {
namespace {

Bitmap& Tela(Interpreter& in) { return DisplayOf(in).tela; }
Bitmap& TelCmd(Interpreter& in) { return DisplayOf(in).telCmd; }
Bitmap& Tela3(Interpreter& in) { return DisplayOf(in).tela3; }
Bitmap& Backdrop(Interpreter& in) { return DisplayOf(in).backdrop; }

// The picture screen runs the screen script before any area, and its targets may be labels.
// A map excerpt that "picmap" put there toggles the map as it does on the panel: there is no
// script of that name for it to run.
constexpr SurfaceSpec kScreenSurface{.group = AreaGroup::kTel,
                                     .visiblePicture = Tela,
                                     .records = PressRecords::kLastClickAndButton,
                                     .screenScript = ScreenScriptOnPress::kFirst,
                                     .labelTargets = true,
                                     .togglesMap = true};
constexpr SurfaceSpec kPanelSurface{.group = AreaGroup::kFnc,
                                    .visiblePicture = TelCmd,
                                    .records = PressRecords::kLastClick,
                                    .togglesMap = true};
constexpr SurfaceSpec kModel3Surface{.group = AreaGroup::kMd3,
                                     .visiblePicture = Tela3,
                                     .records = PressRecords::kLastClickAndButton};
// Over no area the backdrop shows the drag shape: the window is dragged by it.
constexpr SurfaceSpec kBackdropSurface{.group = AreaGroup::kPan,
                                       .visiblePicture = Backdrop,
                                       .records = PressRecords::kLastClick,
                                       .togglesMap = true,
                                       .idleCursor = 1};

}  // namespace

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

namespace {

// The hovered record, when it is one of the surface's.
ClickArea* Hovered(Display& d, const SurfaceSpec& surface) {
  AreaRange range = RangeOf(surface.group);
  int32_t i = d.areas.hovered;
  return i >= range.first && i <= range.last ? &d.areas[i] : nullptr;
}

// Draws a picture at the area's place on the visible picture: unscaled when it has the area's
// size, stretched otherwise. A missing picture leaves the surface as it is.
void ShowAtArea(Interpreter& in, const SurfaceSpec& surface, const ClickArea& area,
                const std::string& name) {
  if (!IsPictureName(name) || !PictureExists(in, name)) return;
  Display& d = DisplayOf(in);
  LoadToBufShp(in, name);
  PlaceInRect(d.bufShp, surface.visiblePicture(in), {area.left, area.top, area.width, area.height},
              false);
  d.PicturesChanged();
  if (surface.processEventsAfterDrawing) in.platform.loop.ProcessEvents();
}

ClickPoint OffsetInArea(Interpreter& in, const SurfaceSpec& surface, const ClickArea& area,
                        int32_t x, int32_t y) {
  if (!surface.pixelsPerOffsetUnit) return {x - area.left, y - area.top};
  double scale = surface.pixelsPerOffsetUnit(in);
  return {static_cast<int32_t>((x - area.left) / scale),
          static_cast<int32_t>((y - area.top) / scale)};
}

void RunScreenScript(Interpreter& in) {
  std::string script = DisplayOf(in).screenScript;
  if (!script.empty()) in.RunScript(script, -1);
}

// While a visor runs it takes over the pointer on the picture screen, and on the model-3 canvas
// in model "3".
bool VisorTakesPointer(Interpreter& in, const SurfaceSpec& surface) {
  if (!VisorSteers(in)) return false;
  return &surface == &kScreenSurface ||
         (&surface == &kModel3Surface && in.game.Model() == DisplayModel::kCanvas);
}

}  // namespace

const SurfaceSpec& SpecOf(Surface surface) {
  switch (surface) {
    case Surface::kScreen:
      return kScreenSurface;
    case Surface::kPanel:
      return kPanelSurface;
    case Surface::kBackdrop:
      return kBackdropSurface;
    case Surface::kModel3:
      break;
  }
  return kModel3Surface;
}

int32_t PointerMoved(Interpreter& in, const SurfaceSpec& surface, int32_t x, int32_t y) {
  if (VisorTakesPointer(in, surface)) return VisorSteeringOf(in).pointerMoved(in, x, y);
  Display& d = DisplayOf(in);
  d.areas.hovered = d.areas.HitTest(RangeOf(surface.group), x, y);
  if (d.areas.hovered >= 0) return d.areas[d.areas.hovered].cursor;
  return surface.idleCursor;
}

void PointerPressed(Interpreter& in, const SurfaceSpec& surface, MouseButton button, int32_t x,
                    int32_t y) {
  if (VisorTakesPointer(in, surface)) return VisorSteeringOf(in).pointerPressed(in, x, y);
  in.RunGuarded([&] {
    Display& d = DisplayOf(in);
    if (surface.records == PressRecords::kLastClickAndButton)
      in.game.PressedButton = ButtonName(button);
    if (surface.records != PressRecords::kNothing) in.game.LastClick = {x, y};
    if (surface.screenScript == ScreenScriptOnPress::kFirst) RunScreenScript(in);
    ClickArea* area = Hovered(d, surface);
    if (!area) {
      if (surface.screenScript == ScreenScriptOnPress::kOverNoArea) RunScreenScript(in);
      return;
    }
    ClickArea pressed = *area;  // the run above may have reused the record
    if (surface.targetOnPress) {
      if (surface.runTarget)
        surface.runTarget(in, pressed.target);
      else
        RunAreaTarget(in, pressed.target);
      return;
    }
    if (surface.pressNeedsPicture && pressed.pressedPicture.empty()) return;
    if (!pressed.sound.empty()) PlayWave(in, pressed.sound, false);
    if (!pressed.pressedPicture.empty()) ShowAtArea(in, surface, pressed, pressed.pressedPicture);
  });
}

void PointerReleased(Interpreter& in, const SurfaceSpec& surface, int32_t x, int32_t y) {
  if (VisorTakesPointer(in, surface)) return VisorSteeringOf(in).pointerReleased(in, x, y);
  in.RunGuarded([&] {
    Display& d = DisplayOf(in);
    if (surface.records == PressRecords::kLastClickAndButton) in.game.PressedButton.clear();
    ClickArea* hovered = Hovered(d, surface);
    if (!hovered || surface.targetOnPress) return;
    ClickArea area = *hovered;
    if (!area.pressedPicture.empty()) ShowAtArea(in, surface, area, area.label);
    d.clickOffset = OffsetInArea(in, surface, area, x, y);
    if (surface.labelTargets && StartsWith(area.target, ":")) {
      in.ContinueAtLabel(area.target);
    } else if (surface.togglesMap && area.target == "picFmap") {
      ToggleMap(in);
    } else {
      RunAreaTarget(in, area.target);
    }
  });
}

void CaptionPressed(Interpreter& in) {
  in.RunGuarded([&] { RunScreenScript(in); });
}

}  // namespace varneth
