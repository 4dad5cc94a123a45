// The scale of the player's fullscreen.
#include "player/fullscreen_scale.h"

#include <algorithm>
#include <cmath>

namespace varneth {

double FullscreenScale(QSize game, QSize area, bool smooth) {
  if (game.isEmpty() || area.isEmpty()) return 1;
  const double fit = std::min(double{1.0} * area.width() / game.width(),
                              double{1.0} * area.height() / game.height());
  // Example: a 320x200 game in a 1920x1080 area gives min(6, 5.4) = 5.4. Whole multiples give 5,
  // smooth gives 5.4. A fit below 1 is never floored, since that would give 0.
  if (smooth || fit < 1) return fit;
  return std::floor(fit);
}

}  // namespace varneth
