// What the effect and drawing commands share: the surfaces of each display model and the
// Monitor's scale.
#include "effects/effects_common.h"

#include <algorithm>

#include "present/map/map.h"
#include "present/pictures/picture_targets.h"
#include "present/screen/display.h"
#include "present/screen/monitor_state.h"

namespace varneth {

int32_t ScaledByMonitor(Interpreter& in, int64_t value) {
  double scale = in.game.Model() == DisplayModel::kMonitor ? MonitorOf(in).scale : 1.0;
  double scaled = std::clamp(static_cast<double>(value) * scale, double{-kMaxCoordinate},
                             double{kMaxCoordinate});
  return static_cast<int32_t>(scaled);
}

Bitmap* ModelSurface(Interpreter& in) {
  switch (in.game.Model()) {
    case DisplayModel::kPictureScreen:
      return &DisplayOf(in).screenBuffer;
    case DisplayModel::kCanvas:
      return &DisplayOf(in).telMod3;
    case DisplayModel::kMonitor:
      return &MonitorOf(in).buffer;
    default:
      return nullptr;
  }
}

Bitmap* MapSurface(Interpreter& in) {
  Display& d = DisplayOf(in);
  if (d.layout.page != DisplayPage::kMapa) return nullptr;
  HoldMapPicture(in);
  return &MapOf(in).picture;
}

Bitmap* FilterTarget(Interpreter& in) {
  if (Bitmap* map = MapSurface(in)) return map;
  return ModelSurface(in);
}

}  // namespace varneth
