// What the effect and drawing commands share: the surfaces of each display model and the
// Monitor's scale.
#include "effects/effects_common.h"

#include <algorithm>

#include "present/map/map.h"
#include "present/pictures/picture_targets.h"
#include "present/screen/display.h"
#include "present/screen/surface.h"

namespace varneth {

int32_t ScaledByMonitor(Interpreter& in, int64_t value) {
  const double scale = CurrentSurface(in).scale;
  double scaled = std::clamp(static_cast<double>(value) * scale, double{-kMaxCoordinate},
                             double{kMaxCoordinate});
  return static_cast<int32_t>(scaled);
}

Bitmap* ModelSurface(Interpreter& in) { return CurrentSurface(in).buffer; }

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
