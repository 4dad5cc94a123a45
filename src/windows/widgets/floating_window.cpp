// The floating picture windows TForm14, TForm15 and TForm16: borderless top-level windows
// showing their picture Imp, shaped by its outline, dragged by the pointer, following the main
// window while locked.
#include "windows/widgets/floating_window.h"

#include <QMouseEvent>
#include <QRegion>
#include <cstdlib>
#include <string>

#include "platform/qt/window_stacking.h"
#include "present/widgets/surface_input.h"

namespace varneth {

FloatingWindowWidget::FloatingWindowWidget(Interpreter& in, int index)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), in_(in), index_(index) {
  static constexpr const char* kNames[] = {"TForm14", "TForm15", "TForm16"};
  setObjectName(kNames[index]);
  setAttribute(Qt::WA_ShowWithoutActivating);
  pan_ = new QWidget(this);
  pan_->setObjectName("Pan");
  imp_ = new PictureView(pan_);
  imp_->setObjectName("Imp");
  imp_->SetSource(&FloatingOf(in).windows[static_cast<size_t>(index)].picture);
  imp_->setMouseTracking(true);
  imp_->installEventFilter(this);
  if (index == 0) chat_ = new ChatPanel(in, this);
}

FloatingWindowWidget::~FloatingWindowWidget() { imp_->SetSource(nullptr); }

void FloatingWindowWidget::ApplyPlace() {
  const FloatingWindow& w = FloatingOf(in_).windows[static_cast<size_t>(index_)];
  if (w.onTop != onTop_) {
    // Changing a window's flags hides it; the visibility below shows it again.
    onTop_ = w.onTop;
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop_);
  }
  setGeometry(w.left, w.top, std::max(w.width, 1), std::max(w.height, 1));
  pan_->setGeometry(0, 0, w.width, w.height);
  imp_->setGeometry(0, 0, w.width, w.height);
  if (w.visible != isVisible()) setVisible(w.visible);
}

void FloatingWindowWidget::ApplyPicture() {
  const FloatingWindow& w = FloatingOf(in_).windows[static_cast<size_t>(index_)];
  if (w.shaped) {
    QRegion region;
    for (const Rect& r : w.outline) region += QRect(r.left, r.top, r.width, r.height);
    setMask(region);
  } else {
    clearMask();
  }
  imp_->update();
}

bool FloatingWindowWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched != imp_) return QWidget::eventFilter(watched, event);
  QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonRelease)
    return false;
  QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
  if (type == QEvent::MouseButtonPress) {
    imp_->setCursor(Qt::DragMoveCursor);
    FloatingPointerPressed(in_, index_, at.x(), at.y());
  } else if (type == QEvent::MouseMove) {
    int32_t cursor = FloatingPointerMoved(in_, index_, at.x(), at.y());
    imp_->setCursor(cursor ? CursorOfNumber(cursor) : Qt::ArrowCursor);
  } else {
    FloatingPointerReleased(in_, index_);
    imp_->unsetCursor();
  }
  return true;
}

FloatingWindowsView::FloatingWindowsView(Interpreter& in, QWidget& mainWindow,
                                         QWidget& monitorWindow)
    : in_(in), main_(mainWindow), monitor_(monitorWindow), mainAt_(mainWindow.pos()) {
  for (int i = 0; i < kFloatingWindowCount; ++i)
    windows_[static_cast<size_t>(i)] = std::make_unique<FloatingWindowWidget>(in, i);
  FloatingOf(in).view = this;
  main_.installEventFilter(this);
}

FloatingWindowsView::~FloatingWindowsView() {
  main_.removeEventFilter(this);
  if (FloatingOf(in_).view == this) FloatingOf(in_).view = nullptr;
}

void FloatingWindowsView::WindowChanged(int index) {
  FloatingWindowWidget& window = Window(index);
  const bool wasShown = window.isVisible();
  window.ApplyPlace();
  if (!window.isVisible()) return;
  // A window that appears comes up on top of its layer.
  if (!wasShown) raisedAt_[static_cast<size_t>(index)] = ++raises_;
  // A place that the game gives off the screen (a window beside the game, on a screen narrower
  // than the game's author had) becomes one on it: a window beside the game stays beside it
  // where there is room, and goes over its edge where not; one over the game only moves in.
  // The game's own coordinates stay as it set them.
  QWidget& game = monitor_.isVisible() ? monitor_ : main_;
  const QRect wanted = window.geometry();
  const QRect gameRect = game.frameGeometry();
  const QRect screen = AvailableScreenFor(game.isVisible() ? gameRect : wanted);
  if (screen.contains(wanted)) return;
  window.move(game.isVisible() && !wanted.intersects(gameRect)
                  ? PlaceBeside(gameRect, wanted.size(), screen)
                  : KeepInside(wanted.topLeft(), wanted.size(), screen));
}

void FloatingWindowsView::PictureChanged(int index) { Window(index).ApplyPicture(); }

void FloatingWindowsView::RaiseWindow(int index) {
  raisedAt_[static_cast<size_t>(index)] = ++raises_;
  varneth::RaiseWindow(Window(index));
}

ClickPoint FloatingWindowsView::MainWindowPosition() { return {main_.x(), main_.y()}; }

ClickPoint FloatingWindowsView::MonitorWindowPosition() { return {monitor_.x(), monitor_.y()}; }

bool FloatingWindowsView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &main_ && event->type() == QEvent::Move) {
    QPoint now = main_.pos();
    QPoint by = now - mainAt_;
    mainAt_ = now;
    if (!by.isNull()) MainWindowMoved(in_, by.x(), by.y());
  }
  return false;
}

void PreferXWayland(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-platform" || arg == "--platform") return;
  }
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  if (set("QT_QPA_PLATFORM") || !set("WAYLAND_DISPLAY") || !set("DISPLAY")) return;
  qputenv("QT_QPA_PLATFORM", "xcb;wayland");
}

}  // namespace varneth
