// How the main window's widgets sit on the screen when the player shows the game scaled: the
// ratio their text is drawn at, and a pointer's place in game pixels.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QWidget>

namespace varneth {

// Device pixels per pixel of the widget: the screen's ratio times the scale of the view that
// shows its window, when one does.
double DrawingRatio(const QWidget* widget);

// The game pixel that a point in a widget's own (possibly fractional) coordinates lies on. A
// point scaled down by a view can land a hair below a whole number: that hair is forgiven.
QPoint PixelAt(QPointF point);

// The pointer's place in `widget`'s pixels, through any scaling view.
QPoint PointerIn(const QWidget& widget);

}  // namespace varneth
