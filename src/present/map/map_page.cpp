// The map page: its state, the view put back after every run, the toggle from the panel and the
// backdrop, and the pointer dragging the map and the marker.
#include <algorithm>

#include "engine/settings_lines.h"
#include "present/map/map.h"
#include "present/screen/layout.h"

namespace varneth {
namespace {

// The marker and the map go past no coordinate that a widget can take.
int32_t Shifted(int32_t value, int64_t by) { return ClampCoordinate(int64_t{value} + by); }

// Picks the page from the game's current display model through PageOfModel, so leaving the map
// returns to that model's page rather than to a fixed one; each caller calls LayoutChanged itself
// afterwards.
void BackToModelPage(Interpreter& in) {
  Display& d = DisplayOf(in);
  d.layout.page = PageOfModel(in.game.Model());
}

}  // namespace

// Every function here reaches the map through this one subsystem slot, so they all share the same
// scroll, drag and marker fields.
MapState& MapOf(Interpreter& in) { return in.Subsystem<MapState>(); }

// No rectangle touches column 0 or row 45, so the whole border stays kBack; ResetMap takes its key
// from this bitmap with BottomLeftKey.
Bitmap BuiltInMarker() {
  constexpr uint32_t kBack = Rgb(255, 255, 255);
  constexpr uint32_t kSkin = Rgb(240, 200, 160), kCoat = Rgb(200, 30, 30);
  constexpr uint32_t kLegs = Rgb(40, 40, 120), kLine = Rgb(0, 0, 0);
  Bitmap m(29, 46, kBack);
  FillRect(m, {9, 1, 11, 11}, kLine);  // head
  FillRect(m, {10, 2, 9, 9}, kSkin);
  FillRect(m, {5, 13, 19, 17}, kLine);  // body and arms
  FillRect(m, {6, 14, 17, 15}, kCoat);
  FillRect(m, {8, 31, 5, 14}, kLegs);  // legs
  FillRect(m, {16, 31, 5, 14}, kLegs);
  return m;
}

// Works on a copy, so map.marker keeps its key colour; only the low 24 bits are compared, so a
// pixel 0x00FFFFFF matches a key 0xFFFFFFFF and becomes 0.
Bitmap TransparentMarker(const MapState& map) {
  Bitmap shown = map.marker;
  uint32_t key = map.markerKey & 0xFFFFFF;
  for (int32_t y = 0; y < shown.Height(); ++y) {
    uint32_t* row = shown.Row(y);
    for (int32_t x = 0; x < shown.Width(); ++x)
      if ((row[x] & 0xFFFFFF) == key) row[x] = 0;
  }
  return shown;
}

// Any model other than the three named, including the picture screen, falls to page k1.
DisplayPage PageOfModel(DisplayModel model) {
  switch (model) {
    case DisplayModel::kTypedText:
      return DisplayPage::k0;
    case DisplayModel::kHtmlPage:
      return DisplayPage::k2;
    case DisplayModel::kCanvas:
      return DisplayPage::k3;
    default:
      return DisplayPage::k1;
  }
}

// Example: a 310x190 picture in a 300x200 box needs the horizontal bar; if 190 is more than 200
// minus kMapScrollBar, the vertical bar is needed too and both sides shrink by it. Negative box
// sizes count as 0.
PictureSize MapViewport(Interpreter& in) {
  const Area& box = DisplayOf(in).layout.sbc1;
  const Bitmap& picture = MapOf(in).picture;
  int32_t width = std::max(box.width, 0), height = std::max(box.height, 0);
  // A bar on one side takes room from the other, which may then need its own bar too.
  bool horizontal = picture.Width() > width, vertical = picture.Height() > height;
  if (horizontal && !vertical) vertical = picture.Height() > height - kMapScrollBar;
  if (vertical && !horizontal) horizontal = picture.Width() > width - kMapScrollBar;
  if (vertical) width = std::max(width - kMapScrollBar, 0);
  if (horizontal) height = std::max(height - kMapScrollBar, 0);
  return {width, height};
}

// Clamps to [0, picture minus view] in 64 bits so drag offsets can't overflow; a picture 500 wide
// in a 300 view maps x 250 to 200 and x -5 to 0, and a picture smaller than the view pins the
// scroll at 0.
void ScrollMapTo(Interpreter& in, int64_t x, int64_t y) {
  MapState& map = MapOf(in);
  PictureSize view = MapViewport(in);
  int64_t maxX = std::max<int64_t>(0, int64_t{map.picture.Width()} - view.width);
  int64_t maxY = std::max<int64_t>(0, int64_t{map.picture.Height()} - view.height);
  map.shownScrollX = static_cast<int32_t>(std::clamp<int64_t>(x, 0, maxX));
  map.shownScrollY = static_cast<int32_t>(std::clamp<int64_t>(y, 0, maxY));
}

// Replaces the picture with an opaque black one of sbc1's size but keeps a marker already loaded;
// only the built-in marker bumps markerGeneration. The current shown scroll is then clamped again
// against the new picture.
void ResetMap(Interpreter& in) {
  MapState& map = MapOf(in);
  const Area& box = DisplayOf(in).layout.sbc1;
  map.picture = GameBitmap(box.width, box.height, kOpaqueBlack);
  if (map.marker.IsEmpty()) {
    map.marker = BuiltInMarker();
    map.markerKey = BottomLeftKey(map.marker);
    ++map.markerGeneration;
  }
  ScrollMapTo(in, map.shownScrollX, map.shownScrollY);
  map.Changed();
}

void ApplyMapView(Interpreter& in) {
  Display& d = DisplayOf(in);
  MapState& map = MapOf(in);
  // The map height setting defaults to the current sbc1 height and is clamped to [0, kMaxGameSide]
  // before it goes into abok1.
  int32_t height = SettingInt(in.game, SettingsLine::kMapHeight, d.layout.sbc1.height);
  d.layout.abok1.height = std::clamp(height, 0, kMaxGameSide);
  d.LayoutChanged();
  // scrollX and scrollY hold the requested scroll; the clamped result goes to shownScrollX and
  // shownScrollY, which the marker placement below uses.
  ScrollMapTo(in, map.scrollX, map.scrollY);
  // The marker is placed in the visible area's coordinates, after the scroll.
  map.markerLeft = Shifted(map.markerX, map.shownScrollX);
  map.markerTop = Shifted(map.markerY, map.shownScrollY);
  map.Changed();
  in.platform.loop.ProcessEvents();
}

// Entering saves the input's visibility and abok1's height into the map state and hides the input;
// leaving restores both, so a leave without an earlier enter restores whatever those fields hold.
void ToggleMap(Interpreter& in) {
  Display& d = DisplayOf(in);
  MapState& map = MapOf(in);
  Layout& l = d.layout;
  if (l.page != DisplayPage::kMapa) {
    map.inputVisible = l.input.visible;
    map.abok1Height = l.abok1.height;
    l.input.visible = false;
    l.page = DisplayPage::kMapa;
    ApplyMapView(in);
    return;
  }
  BackToModelPage(in);
  l.abok1.height = map.abok1Height;
  l.input.visible = map.inputVisible;
  d.LayoutChanged();
}

// Any button starts a map drag and records the click point and button name for the game.
void MapPressed(Interpreter& in, MouseButton button, int32_t x, int32_t y) {
  MapState& map = MapOf(in);
  in.game.LastClick = {x, y};
  in.game.PressedButton = ButtonName(button);
  map.drag = MapState::Drag::kMap;
  map.pressedAt = {x, y};
}

void MapMoved(Interpreter& in, int32_t x, int32_t y) {
  MapState& map = MapOf(in);
  // A marker drag or no drag leaves the map still.
  if (map.drag != MapState::Drag::kMap) return;
  // The point grabbed stays under the pointer: the map scrolls against the pointer's way.
  int64_t dx = int64_t{map.pressedAt.x} - x, dy = int64_t{map.pressedAt.y} - y;
  if (dx == 0 && dy == 0) return;
  int32_t beforeX = map.shownScrollX, beforeY = map.shownScrollY;
  ScrollMapTo(in, int64_t{map.shownScrollX} + dx, int64_t{map.shownScrollY} + dy);
  // At an edge the clamp can leave the scroll unchanged, and then no change is signalled.
  if (map.shownScrollX != beforeX || map.shownScrollY != beforeY) map.Changed();
}

// Ends a drag of either kind and clears the pressed button name.
void MapReleased(Interpreter& in) {
  MapOf(in).drag = MapState::Drag::kNone;
  in.game.PressedButton.clear();
}

void MarkerPressed(Interpreter& in, int32_t x, int32_t y) {
  MapState& map = MapOf(in);
  map.drag = MapState::Drag::kMarker;
  map.pressedAt = {x, y};
}

// The marker moves the same way as the pointer, the opposite of MapMoved; Shifted keeps each
// coordinate in widget range.
void MarkerMoved(Interpreter& in, int32_t x, int32_t y) {
  MapState& map = MapOf(in);
  if (map.drag != MapState::Drag::kMarker) return;
  int64_t dx = int64_t{x} - map.pressedAt.x, dy = int64_t{y} - map.pressedAt.y;
  if (dx == 0 && dy == 0) return;
  map.markerLeft = Shifted(map.markerLeft, dx);
  map.markerTop = Shifted(map.markerTop, dy);
  map.Changed();
}

void MarkerReleased(Interpreter& in, int32_t x, int32_t y) {
  MapState& map = MapOf(in);
  bool pressed = map.drag == MapState::Drag::kMarker;
  // The drag is cleared before the check, so a release anywhere ends it.
  map.drag = MapState::Drag::kNone;
  // The marker follows the pointer while it is dragged, so the end of a drag is over it too.
  if (!pressed || !map.marker.Contains(x, y)) return;
  // Only a marker drag released inside the marker bitmap leaves the map page and runs
  // ReturnScript, with all three steps inside RunGuarded.
  in.RunGuarded([&] {
    BackToModelPage(in);
    DisplayOf(in).LayoutChanged();
    in.RunScript(in.game.ReturnScript, -1);
  });
}

void RegisterMapRunSteps(Interpreter& in) {
  in.steps.Add(RunPoint::kAfterEndOfRun, "apply map view", [](Interpreter& in) {
    // After each run the view is applied again only while the map page is shown.
    if (DisplayOf(in).layout.page == DisplayPage::kMapa) ApplyMapView(in);
  });
}

}  // namespace varneth
