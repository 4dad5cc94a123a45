// Bringing windows to the front and placing them on the screen.
#include "platform/qt/window_stacking.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace varneth {

namespace {

// True unless Qt runs on its "offscreen" or "minimal" platform plugin; RaiseWindow and LowerWindow
// ask the window system for nothing on those two.
bool WindowSystemStacks() {
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

}  // namespace

void RaiseWindow(QWidget& window) {
  if (WindowSystemStacks()) window.raise();
}

void LowerWindow(QWidget& window) {
  if (WindowSystemStacks()) window.lower();
}

QPoint KeepInside(const QPoint& at, const QSize& size, const QRect& screen) {
  // The inner min pulls the right edge back onto the screen, and the outer max then wins, so the
  // left edge never leaves it. Example: a screen from 0 with width 1000 and x 900 gives min(900,
  // 700) = 700 for width 300; for width 1200 it gives min(900, -200) = -200, then max(0, -200) =
  // 0.
  int x = std::max(screen.left(), std::min(at.x(), screen.left() + screen.width() - size.width()));
  int y = std::max(screen.top(), std::min(at.y(), screen.top() + screen.height() - size.height()));
  return {x, y};
}

QPoint PlaceBeside(const QRect& beside, const QSize& size, const QRect& screen) {
  const int gap = 8;
  // The order is right, left, below, above, each 8 pixels away; right() and bottom() are
  // inclusive, hence the +1.
  const QPoint tries[] = {
      {beside.right() + 1 + gap, beside.top()},
      {beside.left() - gap - size.width(), beside.top()},
      {beside.left(), beside.bottom() + 1 + gap},
      {beside.left(), beside.top() - gap - size.height()},
  };
  for (const QPoint& at : tries) {
    QPoint inside = KeepInside(at, size, screen);
    // Clamping can push a try back over `beside`, so a try counts only if its clamped place still
    // misses it.
    if (!QRect(inside, size).intersects(beside)) return inside;
  }
  // No room beside it: over its right edge, as far right as the screen lets it.
  return KeepInside(tries[0], size, screen);
}

QPoint PlaceApart(const QRect& wanted, const std::vector<QRect>& others, const QRect& screen) {
  // How much of the others a window at `at` would cover.
  auto covered = [&](const QPoint& at) {
    const QRect place(at, wanted.size());
    // 64 bits, because the summed overlaps of many large windows can pass the range of int.
    qint64 area = 0;
    for (const QRect& other : others) {
      const QRect common = place & other;
      if (!common.isEmpty()) area += qint64{common.width()} * common.height();
    }
    return area;
  };
  // The wanted place is kept unclamped when it already covers nothing.
  if (covered(wanted.topLeft()) == 0) return wanted.topLeft();
  std::vector<QPoint> tries;
  const int gap = 8;
  for (const QRect& other : others) {
    // Four tries around each other window, placed as PlaceBeside places them, then the four screen
    // corners below.
    tries.push_back({other.right() + 1 + gap, other.top()});
    tries.push_back({other.left() - gap - wanted.width(), other.top()});
    tries.push_back({other.left(), other.bottom() + 1 + gap});
    tries.push_back({other.left(), other.top() - gap - wanted.height()});
  }
  tries.push_back(screen.topLeft());
  tries.push_back({screen.right() + 1 - wanted.width(), screen.top()});
  tries.push_back({screen.left(), screen.bottom() + 1 - wanted.height()});
  tries.push_back({screen.right() + 1 - wanted.width(), screen.bottom() + 1 - wanted.height()});
  // The first place that covers nothing, else the one that covers least.
  QPoint best = wanted.topLeft();
  // The unclamped wanted place is the baseline, so a try replaces it only by covering strictly
  // less; on a tie the earlier place stays.
  qint64 least = covered(best);
  for (const QPoint& at : tries) {
    const QPoint inside = KeepInside(at, wanted.size(), screen);
    const qint64 area = covered(inside);
    if (area < least) {
      least = area;
      best = inside;
    }
    // The first try that covers nothing ends the search, so the order of `tries` decides between
    // free places.
    if (area == 0) break;
  }
  return best;
}

QRect AvailableScreenFor(const QRect& rect) {
  QScreen* best = QGuiApplication::primaryScreen();
  // Starting at -1 lets the first screen win even when it overlaps nothing; a later screen wins
  // only with strictly more overlap.
  int most = -1;
  for (QScreen* screen : QGuiApplication::screens()) {
    QRect common = screen->geometry() & rect;
    int area = common.isEmpty() ? 0 : common.width() * common.height();
    if (area > most) {
      most = area;
      best = screen;
    }
  }
  // This fixed rectangle is used only when there is neither a primary screen nor any other screen.
  return best ? best->availableGeometry() : QRect(0, 0, 1920, 1080);
}

}  // namespace varneth
