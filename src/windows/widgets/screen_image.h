// The whole screen as the player's windows would show on it: their stacking order, the window
// under a point, and the composed picture that the tool saves.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <vector>

#include "engine/interpreter.h"
#include "windows/widgets/floating_window.h"

namespace varneth {

// The player's top-level windows, whichever front-end made them.
struct ScreenWindows {
  Interpreter& in;
  QWidget& backdrop;
  QWidget& main;
  FloatingWindowsView& floating;
  QWidget& monitor;
  QWidget& arcade;
};

// The visible windows in their stacking order, the bottom one first: the backdrop, the main
// window, the floating windows (those kept above the others last), the Monitor, the arcade.
std::vector<QWidget*> StackedWindows(const ScreenWindows& windows);

// The floating window whose visible part (within its outline) covers a point of the screen, when
// it is the topmost window there; null otherwise.
QWidget* FloatingWindowAt(const ScreenWindows& windows, QPoint global);

// The virtual screen with every visible window drawn in its stacking order, each within its
// outline, over black.
QImage ScreenImage(const ScreenWindows& windows);

}  // namespace varneth
