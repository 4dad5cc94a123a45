// The map page "Mapa": the map picture MapJog in its scroll box Sbc1, the player's marker Voce on
// it, the view that every run puts back, and the pointer on both. No toolkit here.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "engine/interpreter.h"
#include "graphics/bitmap.h"
#include "graphics/drawing.h"
#include "present/clicks/click_areas.h"
#include "present/clicks/surface_clicks.h"
#include "present/screen/display.h"

namespace varneth {

// What the widgets do when the map changes. Headless front-ends have none.
class MapWidgets {
 public:
  virtual ~MapWidgets() = default;
  // The picture, the marker, the scroll positions or the marker's place changed.
  virtual void MapChanged() {}
};

// The side of a scroll bar of Sbc1: the visible area is that much smaller where a bar shows.
inline constexpr int32_t kMapScrollBar = 8;

struct MapState {
  Bitmap picture;  // MapJog; at game load the scroll box's size
  // The name in PictureDir under which a free display on the map saves it.
  std::string saveName = "mapa.bmp";
  // Every save name "loadmap" and "addmap" were given: the files in PictureDir that hold the
  // map's additions, which the player's snapshots of the saved state keep.
  std::set<std::string> savedNames;

  Bitmap marker;                  // Voce, as loaded
  uint32_t markerKey = 0;         // the marker's colour that is left out when it is drawn
  uint64_t markerGeneration = 0;  // changes with every new marker picture

  // The stored view that ApplyMapView puts back: the marker in the coordinates of the visible
  // area, and the scroll positions. Dragging never changes them.
  int32_t markerX = 0, markerY = 0, scrollX = 0, scrollY = 0;
  // What shows now: the scroll positions, clamped, and the marker's top-left on the map picture
  // (it scrolls with the map).
  int32_t shownScrollX = 0, shownScrollY = 0;
  int32_t markerLeft = 160, markerTop = 85;

  // Where "picmap" copies excerpts: "tel", "fnc", "pan", or empty before any "defpicmap".
  std::string excerptArea;
  Rect excerptRect;
  ClickPoint excerptOrigin;  // the top-left on the map of the last excerpt

  // What the toggle hid when it opened the map, for the way back: at start a hidden input and
  // no height.
  bool inputVisible = false;
  int32_t abok1Height = 0;

  // One drag shared by the map and the marker: the press point in the pressed widget's own
  // coordinates.
  enum class Drag { kNone, kMap, kMarker };
  Drag drag = Drag::kNone;
  ClickPoint pressedAt;

  MapWidgets* view = nullptr;
  void Changed() {
    if (view) view->MapChanged();
  }
};

MapState& MapOf(Interpreter& in);

// The built-in marker: a small figure of 29 x 46 on a background its bottom-left pixel names.
Bitmap BuiltInMarker();
// The marker as it is drawn: its transparent colour with alpha 0.
Bitmap TransparentMarker(const MapState& map);

// The page of Abok1 that shows a display model. The Monitor of model "4" has none: its main
// window shows page "1".
DisplayPage PageOfModel(DisplayModel model);

// The visible area of Sbc1 for the current picture: the box less a scroll bar on each side whose
// content is larger.
PictureSize MapViewport(Interpreter& in);
// Scrolls to (x, y), each kept between 0 and the amount by which the picture exceeds the view.
void ScrollMapTo(Interpreter& in, int64_t x, int64_t y);

// At game load: the map picture takes the scroll box's size, the marker the built-in picture.
void ResetMap(Interpreter& in);
// The notebook takes the map's height (settings line 97), the scroll positions and the marker
// take the stored view, and pending window events run.
void ApplyMapView(Interpreter& in);
// The map page from the panel's or the backdrop's "picFmap" areas: opens it, hiding the command
// input, or goes back to the model's page with the input and the notebook's height of before.
void ToggleMap(Interpreter& in);

// The pointer on the map picture (map coordinates): any button drags the map.
void MapPressed(Interpreter& in, MouseButton button, int32_t x, int32_t y);
void MapMoved(Interpreter& in, int32_t x, int32_t y);
void MapReleased(Interpreter& in);
// The pointer on the marker (marker coordinates): a drag moves it; a release over it, after a
// press on it, goes back to the model's page and runs the return script.
void MarkerPressed(Interpreter& in, int32_t x, int32_t y);
void MarkerMoved(Interpreter& in, int32_t x, int32_t y);
void MarkerReleased(Interpreter& in, int32_t x, int32_t y);

// The end of every run brings the map page up to date while it shows.
void RegisterMapRunSteps(Interpreter& in);

}  // namespace varneth
