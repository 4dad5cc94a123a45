// The whole screen as the player's windows would show on it: their stacking order, the window
// under a point, and the composed picture that the tool saves.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <vector>

#include "player.h"

namespace varneth {

// The visible windows in their stacking order, the bottom one first: the backdrop, the main
// window, the floating windows (those kept above the others last), the Monitor, the arcade.
std::vector<QWidget*> StackedWindows(Player& player);

// The floating window whose visible part (within its outline) covers a point of the screen, when
// it is the topmost window there; null otherwise.
QWidget* FloatingWindowAt(Player& player, QPoint global);

// The virtual screen with every visible window drawn in its stacking order, each within its
// outline, over black.
QImage ScreenImage(Player& player);

}  // namespace varneth
