// MonitorObjectGrid: the object display of model "4", a grid of clickable object tiles on the
// Monitor's canvas.
#include <algorithm>

#include "engine/failure.h"
#include "graphics/drawing.h"
#include "present/pictures/object_display.h"
#include "present/screen/display.h"
#include "present/screen/monitor_state.h"
#include "windows/monitor.h"
#include "world/objects.h"

namespace varneth {
namespace {

// A design value times the scale, truncated toward zero and saturated.
int64_t ScaledValue(double scale, int64_t v) {
  return static_cast<int64_t>(
      std::clamp(v * scale, double{-kMaxCoordinate}, double{kMaxCoordinate}));
}

}  // namespace

void MonitorObjectGrid(Interpreter& in, const std::string& given) {
  Display& d = DisplayOf(in);
  MonitorState& m = MonitorOf(in);
  ObjectGrid& g = d.objectGrid;
  const std::string place = given == "loc" ? in.game.CurrentLocation : given;
  if (g.columns == 0) throw ScriptFailure("Divis\xE3o por zero");
  // The cell comes from the unscaled width; one pixel more closes the gaps that truncation
  // leaves between scaled tiles.
  const int64_t cell = ScaledValue(m.scale, g.width / g.columns) + 1;
  g.left = static_cast<int32_t>(ScaledValue(m.scale, g.left));
  g.top = static_cast<int32_t>(ScaledValue(m.scale, g.top));
  g.width = static_cast<int32_t>(ScaledValue(m.scale, g.width));
  g.height = static_cast<int32_t>(ScaledValue(m.scale, g.height));
  const int32_t side = ClampCoordinate(cell);
  WalkObjectGrid(
      ObjectsAt(in.game, place), cell, g.columns, g.height, true,
      [&](size_t index, int64_t x, int64_t y) {
        int32_t left = ClampCoordinate(g.left + x), top = ClampCoordinate(g.top + y);
        Bitmap tile;
        LoadTilePicture(in, *ObjectProperty(in.game, index, "shp"), tile);
        StretchPictureKeyed(tile, m.buffer, {left, top, side, side}, BottomLeftKey(tile));
        d.areas[d.areas.NewArea(AreaGroup::kTel)] =
            ClickArea{true, left, top, side, side, 1, "", "", ObjectId(in.game, index), "", ""};
      },
      [] {});
}

void InstallMonitorObjectGrid(Interpreter& in) { MonitorOf(in).objectGrid = MonitorObjectGrid; }

}  // namespace varneth
