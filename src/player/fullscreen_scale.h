// The scale of the player's fullscreen: the game's pixels in whole multiples, or smoothly to fit.
#pragma once

#include <QSize>

namespace varneth {

// The scale that shows a game of `game` pixels in `area`: the largest whole multiple that fits,
// or with `smooth` the largest factor that fits. A game larger than the area is shrunk to fit.
double FullscreenScale(QSize game, QSize area, bool smooth);

}  // namespace varneth
