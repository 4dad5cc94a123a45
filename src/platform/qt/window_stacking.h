// Bringing windows to the front and placing them on the screen, the same way for every window
// the player opens.
#pragma once

#include <QRect>
#include <QWidget>
#include <vector>

namespace varneth {

// Brings a window to the front. A window system without stacking (the offscreen one of the
// tool and the tests) only keeps the order the player tracks itself: nothing is asked of it.
void RaiseWindow(QWidget& window);
// Sends a window to the back, on the same terms.
void LowerWindow(QWidget& window);

// Where a window of `size` goes beside `beside` (right of it, else left, below, above) when it
// fits there inside `screen` without covering it; else as near as it fits, inside `screen`
// (over `beside`'s edge). A window larger than the screen keeps its top-left corner on it.
QPoint PlaceBeside(const QRect& beside, const QSize& size, const QRect& screen);

// The same point moved as little as possible so that a window of `size` lies inside `screen`.
QPoint KeepInside(const QPoint& at, const QSize& size, const QRect& screen);

// Where a window that wants `wanted` goes so as to cover none of `others` (another player's
// windows): `wanted` itself when it covers none, else the first place inside `screen`, beside
// one of them or in a corner, that covers none; where the screen has no such room, the place
// that covers least of them.
QPoint PlaceApart(const QRect& wanted, const std::vector<QRect>& others, const QRect& screen);

// The available geometry of the screen that holds most of `rect` (the primary one when none).
QRect AvailableScreenFor(const QRect& rect);

}  // namespace varneth
