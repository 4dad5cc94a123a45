// How the main window's widgets sit on the screen when the player shows the game scaled.
#include "present/widgets/screen_scale.h"

#include <QCursor>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <algorithm>
#include <cmath>

namespace varneth {

double DrawingRatio(const QWidget* widget) {
  double ratio = widget->devicePixelRatioF();
  const QGraphicsProxyWidget* proxy = widget->window()->graphicsProxyWidget();
  if (!proxy || !proxy->scene() || proxy->scene()->views().isEmpty()) return ratio;
  const QGraphicsView* view = proxy->scene()->views().first();
  const QTransform shown = proxy->sceneTransform() * view->transform();
  return view->devicePixelRatioF() * std::max(std::abs(shown.m11()), std::abs(shown.m22()));
}

QPoint PixelAt(QPointF point) {
  constexpr double kHair = 1e-6;
  return QPoint(static_cast<int>(std::floor(point.x() + kHair)),
                static_cast<int>(std::floor(point.y() + kHair)));
}

QPoint PointerIn(const QWidget& widget) {
  // The floating-point mapping goes through a view's transform; the whole-number one would
  // round to the nearer pixel.
  return PixelAt(widget.mapFromGlobal(QPointF(QCursor::pos())));
}

}  // namespace varneth
