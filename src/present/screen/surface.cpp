// The drawing surface of the current display model.
#include "present/screen/surface.h"

#include "present/screen/display.h"
#include "present/screen/monitor_state.h"

namespace varneth {

// Picks the buffer, visible picture, font and scale of the model's own surface; only the Monitor
// brings a scale of its own. Any other model gets an empty surface whose buffer is null, so it
// tests false.
DrawingSurface CurrentSurface(Interpreter& in) {
  Display& d = DisplayOf(in);
  switch (in.game.Model()) {
    case DisplayModel::kPictureScreen:
      return {SurfaceKind::kScreen, &d.screenBuffer, &d.tela, &d.screenFont, 1.0};
    case DisplayModel::kCanvas:
      return {SurfaceKind::kCanvas, &d.telMod3, &d.tela3, &d.telMod3Font, 1.0};
    case DisplayModel::kMonitor: {
      MonitorState& m = MonitorOf(in);
      return {SurfaceKind::kMonitor, &m.buffer, &m.picture, &m.font, m.scale};
    }
    default:
      return {};
  }
}

}  // namespace varneth
