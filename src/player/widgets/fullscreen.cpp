// The player's fullscreen: the main window shown scaled in a view that fills the screen.
#include "player/widgets/fullscreen.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "platform/qt/window_stacking.h"
#include "player/fullscreen_scale.h"
#include "player/widgets/player.h"
#include "present/widgets/screen_scale.h"

namespace varneth {
namespace {

const QString kFullscreenKey = QStringLiteral("fullscreen");
const QString kSmoothKey = QStringLiteral("smoothScaling");

}  // namespace

FullscreenView::FullscreenView(MainWindow& window) : window_(window) {
  setObjectName(QStringLiteral("Fullscreen"));
  setAccessibleName(QCoreApplication::translate("Fullscreen", "Game in full screen"));
  setAccessibleDescription(QCoreApplication::translate(
      "Fullscreen", "The game's window scaled to the screen; F11 or Alt+Enter leaves it"));
  setScene(&scene_);
  setBackgroundBrush(Qt::black);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The game's corner lies on a whole screen pixel (see Fit): no alignment slack.
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Every widget's text is drawn again at the scale: it stays sharp.
  setRenderHint(QPainter::TextAntialiasing);
  setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
}

FullscreenView::~FullscreenView() { Release(false); }

double FullscreenView::Scale() const { return On() ? scale_ : 1; }

void FullscreenView::Carry(QWidget& window) { carried_.push_back({&window, nullptr, {}}); }

void FullscreenView::Embed(QWidget& window, QPointer<QGraphicsProxyWidget>& proxy) {
  const QPoint at = window.pos();
  const bool shown = window.isVisible();
  // A window shown on the desktop cannot go into a scene.
  window.hide();
  proxy = scene_.addWidget(&window);
  proxy->setPos(at);
  if (shown) window.show();
}

void FullscreenView::Unembed(Carried& carried, bool show) {
  if (!carried.window || !carried.proxy) return;
  QWidget& window = *carried.window;
  const bool shown = window.isVisible();
  const QPoint at = window.pos();
  carried.proxy->setWidget(nullptr);
  delete carried.proxy;
  window.setParent(nullptr, carried.flags);
  window.move(at);
  if (shown && show) window.show();
}

void FullscreenView::SetOn(bool on) {
  if (on == On()) return;
  if (on) {
    windowedAt_ = window_.pos();
    const bool shown = window_.isVisible();
    window_.hide();
    // The scene's coordinates are the desktop's: the window keeps its place in it, and so what
    // the game reckons from the main window's position (the floating windows, the arcade, the
    // settings written at the end) stays as it was on the desktop.
    proxy_ = scene_.addWidget(&window_);
    proxy_->setPos(windowedAt_);
    for (Carried& c : carried_) {
      if (!c.window) continue;
      c.flags = c.window->windowFlags();
      Embed(*c.window, c.proxy);
      // Over the game, as on the desktop.
      c.proxy->setZValue(1);
    }
    window_.installEventFilter(this);
    setWindowTitle(window_.windowTitle());
    Fit();
    if (shown) {
      window_.show();
      FillScreen();
    }
    return;
  }
  Release(true);
}

void FullscreenView::Release(bool showWindow) {
  if (!On()) return;
  window_.removeEventFilter(this);
  for (Carried& c : carried_) Unembed(c, showWindow);
  const bool shown = window_.isVisible();
  proxy_->setWidget(nullptr);
  delete proxy_;
  proxy_ = nullptr;
  hide();
  // The window is a window of its own again, where it was before.
  window_.setParent(nullptr, window_.windowFlags());
  window_.move(windowedAt_);
  if (shown && showWindow) {
    window_.show();
    window_.activateWindow();
  }
}

void FullscreenView::FillScreen() {
  // The screen the window was on, all of it: a desktop without a window manager does not
  // enlarge a window that asks to fill the screen.
  if (QScreen* screen = QGuiApplication::screenAt(windowedAt_ + window_.rect().center()))
    setGeometry(screen->geometry());
  else if (QScreen* primary = QGuiApplication::primaryScreen())
    setGeometry(primary->geometry());
  showFullScreen();
  RaiseWindow(*this);
  activateWindow();
  scene_.setFocusItem(proxy_);
}

void FullscreenView::SetSmooth(bool smooth) {
  smooth_ = smooth;
  setRenderHint(QPainter::SmoothPixmapTransform, smooth);
  Fit();
  viewport()->update();
}

void FullscreenView::Fit() {
  if (!On()) return;
  const QSize game = window_.size();
  const QSize area = viewport()->size();
  scale_ = FullscreenScale(game, area, smooth_);
  // The game's corner on a whole pixel of the screen: at a whole scale every game pixel is then
  // a square of whole screen pixels, and a click maps back without rounding.
  offset_ = QPointF(std::floor((area.width() - game.width() * scale_) / 2),
                    std::floor((area.height() - game.height() * scale_) / 2));
  // The scene shows exactly what fits in the view, the game's corner at `offset_`; a hair
  // smaller, so that no rounding makes it scroll.
  const QPointF corner = proxy_->pos() - offset_ / scale_;
  scene_.setSceneRect(QRectF(corner, QSizeF(area.width() - 0.5, area.height() - 0.5) / scale_));
  setTransform(QTransform::fromScale(scale_, scale_));
  horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
  verticalScrollBar()->setValue(verticalScrollBar()->minimum());
  // The view scrolls by whole pixels: where the corner really lies, a fraction off at a smooth
  // scale.
  offset_ = viewportTransform().map(proxy_->pos());
}

bool FullscreenView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_) {
    switch (event->type()) {
      case QEvent::Resize:
      case QEvent::Move:
        Fit();
        break;
      // The game brings its main window to the front (above the backdrop window): the view
      // comes with it.
      case QEvent::ZOrderChange:
        if (isVisible()) RaiseWindow(*this);
        break;
      // The game hides its main window (the Monitor of model "4", a load): so goes the black
      // around it, and it comes back with it.
      case QEvent::Hide:
        hide();
        break;
      case QEvent::Show:
        if (!isVisible()) FillScreen();
        break;
      case QEvent::WindowTitleChange:
        setWindowTitle(window_.windowTitle());
        break;
      default:
        break;
    }
  }
  return QGraphicsView::eventFilter(watched, event);
}

void FullscreenView::resizeEvent(QResizeEvent* event) {
  QGraphicsView::resizeEvent(event);
  Fit();
}

void FullscreenView::closeEvent(QCloseEvent* event) {
  // The program decides when it ends, as with the main window itself.
  event->ignore();
  window_.close();
}

QMouseEvent FullscreenView::OnPixel(const QMouseEvent& event) const {
  // The view takes whole pixels of its own, and the game's widgets round what reaches them:
  // the screen pixel nearest the game pixel's corner lies less than half a game pixel from it.
  const QPointF fromCorner = (event.position() - offset_) / scale_;
  const QPoint pixel = PixelAt(fromCorner);
  const QPointF at(std::round(offset_.x() + pixel.x() * scale_),
                   std::round(offset_.y() + pixel.y() * scale_));
  return QMouseEvent(event.type(), at, viewport()->mapToGlobal(at), event.button(), event.buttons(),
                     event.modifiers(), event.pointingDevice());
}

void FullscreenView::mousePressEvent(QMouseEvent* event) {
  QMouseEvent snapped = OnPixel(*event);
  QGraphicsView::mousePressEvent(&snapped);
  event->setAccepted(snapped.isAccepted());
}

void FullscreenView::mouseReleaseEvent(QMouseEvent* event) {
  QMouseEvent snapped = OnPixel(*event);
  QGraphicsView::mouseReleaseEvent(&snapped);
  event->setAccepted(snapped.isAccepted());
}

void FullscreenView::mouseDoubleClickEvent(QMouseEvent* event) {
  QMouseEvent snapped = OnPixel(*event);
  QGraphicsView::mouseDoubleClickEvent(&snapped);
  event->setAccepted(snapped.isAccepted());
}

void FullscreenView::mouseMoveEvent(QMouseEvent* event) {
  QMouseEvent snapped = OnPixel(*event);
  QGraphicsView::mouseMoveEvent(&snapped);
  event->setAccepted(snapped.isAccepted());
}

void InstallFullscreen(Player& player, FullscreenView& view) {
  PlayerMenu& menu = player.Menu();
  PlayerPreferences& preferences = player.Preferences();
  QAction* full = menu.Add(
      QT_TRANSLATE_NOOP("PlayerMenu", "&Full screen"),
      {QKeySequence(Qt::Key_F11), QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key_Return)),
       QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key_Enter))},
      [&view, &preferences](bool on) {
        view.SetOn(on);
        preferences.SetGame(kFullscreenKey, on);
      },
      true, false);
  QAction* smooth = menu.Add(
      QT_TRANSLATE_NOOP("PlayerMenu", "S&mooth scaling"), {},
      [&view, &preferences](bool on) {
        view.SetSmooth(on);
        preferences.SetGame(kSmoothKey, on);
      },
      true, false);
  for (int i = 0; i < kFloatingWindowCount; ++i) view.Carry(player.Floating().Window(i));
  view.Carry(player.ArcadeView());
  player.onGameLoaded = [&view, &preferences, full, smooth] {
    const bool wantSmooth = preferences.Game(kSmoothKey, false).toBool();
    const bool wantFull = preferences.Game(kFullscreenKey, false).toBool();
    smooth->setChecked(wantSmooth);
    view.SetSmooth(wantSmooth);
    full->setChecked(wantFull);
    view.SetOn(wantFull);
  };
}

}  // namespace varneth
