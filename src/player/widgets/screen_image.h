// The whole screen as the player's windows show on it, for the player's own windows.
#pragma once

#include "player/widgets/player.h"
#include "windows/widgets/screen_image.h"

namespace varneth {

inline std::vector<QWidget*> StackedWindows(Player& player) {
  return StackedWindows(player.Windows());
}
inline QWidget* FloatingWindowAt(Player& player, QPoint global) {
  return FloatingWindowAt(player.Windows(), global);
}
inline QImage ScreenImage(Player& player) { return ScreenImage(player.Windows()); }

}  // namespace varneth
