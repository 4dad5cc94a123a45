// The whole screen as the player's windows would show on it: their stacking order, the window
// under a point, and the composed picture that the tool saves.
#include "windows/widgets/screen_image.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <array>

#include "present/screen/display.h"
#include "windows/floating.h"

namespace varneth {

std::vector<QWidget*> StackedWindows(const ScreenWindows& windows) {
  std::vector<QWidget*> stacked;
  auto add = [&](QWidget& window) {
    if (window.isVisible()) stacked.push_back(&window);
  };
  add(windows.backdrop);
  add(windows.main);
  const FloatingWindows& floating = FloatingOf(windows.in);
  // Within each layer, the window raised last lies on top.
  std::array<int, kFloatingWindowCount> order;
  for (int i = 0; i < kFloatingWindowCount; ++i) order[static_cast<size_t>(i)] = i;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return windows.floating.RaisedAt(a) < windows.floating.RaisedAt(b);
  });
  for (bool onTop : {false, true})
    for (int i : order)
      if (floating.windows[static_cast<size_t>(i)].onTop == onTop) add(windows.floating.Window(i));
  if (DisplayOf(windows.in).layout.monitorVisible) add(windows.monitor);
  add(windows.arcade);  // always above the others
  return stacked;
}

QWidget* FloatingWindowAt(const ScreenWindows& windows, QPoint global) {
  std::vector<QWidget*> stacked = StackedWindows(windows);
  for (auto it = stacked.rbegin(); it != stacked.rend(); ++it) {
    QWidget* window = *it;
    QPoint local = global - window->geometry().topLeft();
    if (!window->rect().contains(local)) continue;
    if (!window->mask().isEmpty() && !window->mask().contains(local)) continue;
    for (int i = 0; i < kFloatingWindowCount; ++i)
      if (window == &windows.floating.Window(i)) return window;
    return nullptr;  // a window above the floating ones takes the point
  }
  return nullptr;
}

QImage ScreenImage(const ScreenWindows& windows) {
  QScreen* screen = QGuiApplication::primaryScreen();
  QRect area = screen ? screen->virtualGeometry() : QRect(0, 0, 800, 800);
  QImage image(area.size(), QImage::Format_ARGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  for (QWidget* window : StackedWindows(windows)) {
    QPoint at = window->geometry().topLeft() - area.topLeft();
    painter.save();
    // The window system leaves out what lies outside a window's outline.
    if (!window->mask().isEmpty()) painter.setClipRegion(window->mask().translated(at));
    painter.drawPixmap(at, window->grab());
    painter.restore();
  }
  return image;
}

}  // namespace varneth
