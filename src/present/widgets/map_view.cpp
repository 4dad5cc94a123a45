// The map page's widgets: MapJog in the scroll box Sbc1 and the marker Voce on it, showing the
// map state and passing the pointer on both to it.
#include "present/widgets/map_view.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

#include "present/screen/display.h"

namespace varneth {
namespace {

MouseButton ButtonOf(Qt::MouseButton button) {
  if (button == Qt::RightButton) return MouseButton::kRight;
  if (button == Qt::MiddleButton) return MouseButton::kMiddle;
  return MouseButton::kLeft;
}

int WidgetCoordinate(int32_t value) { return std::clamp(value, -kMaxGameSide, 2 * kMaxGameSide); }

}  // namespace

MapView::MapView(MainWindow& window, Interpreter& in) : window_(window), in_(in), map_(MapOf(in)) {
  map_.view = this;
  window_.MapJog()->SetSource(&map_.picture);
  window_.Voce()->SetSource(&marker_);
  window_.MapJog()->installEventFilter(this);
  window_.Voce()->installEventFilter(this);
  // A bar moved by the player scrolls the map as a drag does: the stored view stays.
  for (QScrollBar* bar :
       {window_.Sbc1()->horizontalScrollBar(), window_.Sbc1()->verticalScrollBar()})
    connect(bar, &QScrollBar::valueChanged, this, [this] { ScrollBarMoved(); });
  Refresh();
}

MapView::~MapView() {
  if (map_.view == this) map_.view = nullptr;
  window_.MapJog()->SetSource(nullptr);
  window_.Voce()->SetSource(nullptr);
}

void MapView::Refresh() {
  PictureView* mapJog = window_.MapJog();
  PictureView* voce = window_.Voce();
  mapJog->resize(map_.picture.Width(), map_.picture.Height());
  if (markerGeneration_ != map_.markerGeneration) {
    markerGeneration_ = map_.markerGeneration;
    marker_ = TransparentMarker(map_);
  }
  voce->setGeometry(WidgetCoordinate(map_.markerLeft), WidgetCoordinate(map_.markerTop),
                    marker_.Width(), marker_.Height());
  voce->raise();
  // The bars' ranges are set here rather than left to the scroll box, which reckons them only
  // once its page has been shown.
  PictureSize view = MapViewport(in_);
  applying_ = true;
  QScrollBar* horizontal = window_.Sbc1()->horizontalScrollBar();
  QScrollBar* vertical = window_.Sbc1()->verticalScrollBar();
  horizontal->setRange(0, std::max(0, map_.picture.Width() - view.width));
  horizontal->setPageStep(std::max(1, view.width));
  vertical->setRange(0, std::max(0, map_.picture.Height() - view.height));
  vertical->setPageStep(std::max(1, view.height));
  horizontal->setValue(map_.shownScrollX);
  vertical->setValue(map_.shownScrollY);
  applying_ = false;
  mapJog->update();
  voce->update();
}

void MapView::ScrollBarMoved() {
  if (applying_) return;
  map_.shownScrollX = window_.Sbc1()->horizontalScrollBar()->value();
  map_.shownScrollY = window_.Sbc1()->verticalScrollBar()->value();
}

bool MapView::eventFilter(QObject* watched, QEvent* event) {
  QEvent::Type type = event->type();
  if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
      type != QEvent::MouseButtonRelease)
    return false;
  if (MainInputStopped(in_)) return true;
  auto* mouse = static_cast<QMouseEvent*>(event);
  QPoint at = mouse->position().toPoint();
  if (watched == window_.Voce()) {
    if (type == QEvent::MouseButtonPress) {
      MarkerPressed(in_, at.x(), at.y());
    } else if (type == QEvent::MouseMove) {
      MarkerMoved(in_, at.x(), at.y());
    } else {
      // The marker has moved under the pointer since the last event: the point is taken anew.
      QPoint now = window_.Voce()->mapFromGlobal(mouse->globalPosition().toPoint());
      MarkerReleased(in_, now.x(), now.y());
    }
    return true;
  }
  if (type == QEvent::MouseButtonPress) {
    MapPressed(in_, ButtonOf(mouse->button()), at.x(), at.y());
  } else if (type == QEvent::MouseMove) {
    MapMoved(in_, at.x(), at.y());
  } else {
    MapReleased(in_);
  }
  return true;
}

}  // namespace varneth
