// The backdrop window TForm1F: a borderless window over the whole screen showing a picture
// (Imag) or a colour, kept just behind the main window, with the screen-switch hot spot Image1.
#include "windows/widgets/backdrop_window.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <vector>

#include "platform/qt/window_stacking.h"
#include "present/widgets/game_view.h"

namespace varneth {
namespace {

// The screens the window system reports, the primary one first.
std::vector<Rect> Screens() {
  std::vector<Rect> rects;
  QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return rects;
  auto add = [&](const QScreen* s) {
    QRect g = s->geometry();
    rects.push_back({g.x(), g.y(), g.width(), g.height()});
  };
  add(primary);
  for (const QScreen* s : QGuiApplication::screens())
    if (s != primary) add(s);
  return rects;
}

}  // namespace

BackdropWindow::BackdropWindow(Interpreter& in, QWidget& mainWindow)
    // Kept in the window manager's lowest layer: the backdrop lies behind the game and never
    // rises over another program's windows, another player's among them.
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint),
      in_(in),
      main_(mainWindow) {
  setObjectName("TForm1F");
  setAttribute(Qt::WA_ShowWithoutActivating);
  imag_ = new PictureView(this);
  imag_->setObjectName("Imag");
  imag_->SetStretched(true);
  imag_->SetSource(&ScreenBackdropOf(in).picture);
  image1_ = new QWidget(this);
  image1_->setObjectName("Image1");
  image1_->setGeometry(0, 0, 20, 20);
  for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(imag_), image1_})
    w->installEventFilter(this);
  if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->geometry());
  ScreenBackdropOf(in).view = this;
}

BackdropWindow::~BackdropWindow() {
  if (ScreenBackdropOf(in_).view == this) ScreenBackdropOf(in_).view = nullptr;
  imag_->SetSource(nullptr);
}

void BackdropWindow::BackdropChanged() {
  const ScreenBackdrop& b = ScreenBackdropOf(in_);
  SetBackground(this, b.colour);
  imag_->setGeometry(rect());
  imag_->setVisible(b.showsPicture);
  imag_->update();
  image1_->raise();
  if (!b.visible) return hide();
  show();
  BringBehindMain();
}

void BackdropWindow::BringBehindMain() {
  LowerWindow(*this);
  if (main_.isVisible()) RaiseWindow(main_);
}

void BackdropWindow::SwitchScreen() {
  std::optional<ScreenPlacement> to =
      SwitchScreens(Screens(), x(), main_.frameGeometry().width(), main_.frameGeometry().height());
  if (!to) return;
  for (QScreen* s : QGuiApplication::screens()) {
    if (s->geometry().topLeft() != QPoint(to->backdropLeft, to->backdropTop)) continue;
    setGeometry(s->geometry());
    imag_->setGeometry(rect());
    break;
  }
  main_.move(to->mainLeft, to->mainTop);
  BringBehindMain();
}

bool BackdropWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && watched == this) imag_->setGeometry(rect());
  if (event->type() != QEvent::MouseButtonPress) return false;
  if (watched == image1_)
    SwitchScreen();
  else
    BringBehindMain();
  return true;
}

void BackdropWindow::keyPressEvent(QKeyEvent*) { BringBehindMain(); }

}  // namespace varneth
