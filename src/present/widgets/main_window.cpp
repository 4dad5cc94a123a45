// The main window TForm1: borderless, with the window notebook Abok0 and the opening picture.
#include "present/widgets/main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

namespace varneth {
namespace {

QWidget* NamedPage(const char* name) {
  auto* page = new QWidget;
  page->setObjectName(name);
  return page;
}

}  // namespace

MainWindow::MainWindow() : QWidget(nullptr, Qt::FramelessWindowHint) {
  setObjectName("TForm1");
  abok0_ = new QStackedWidget(this);
  abok0_->setObjectName("Abok0");
  abok0_->addWidget(NamedPage("Default"));
  abok0_->addWidget(NamedPage("Imagens"));
  QWidget* opening = NamedPage("Abertura");
  telAber_ = new PictureView(opening);
  telAber_->setObjectName("TelAber");
  telAber_->resize(900, 420);
  telAber_->installEventFilter(this);
  abok0_->addWidget(opening);
  SetClientSize(900, 420);
}

void MainWindow::SetClientSize(int width, int height) {
  abok0_->setGeometry(0, 0, width, height);
  setFixedSize(width, height);
}

void MainWindow::CentreOnScreen() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != telAber_) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      dragging_ = true;
      dragStart_ = mouse->globalPosition().toPoint();
      return true;
    }
    case QEvent::MouseMove: {
      if (!dragging_) return false;
      QPoint now = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      move(pos() + (now - dragStart_));
      dragStart_ = now;
      return true;
    }
    case QEvent::MouseButtonRelease: {
      if (!dragging_) return false;
      dragging_ = false;
      bool ctrl = static_cast<QMouseEvent*>(event)->modifiers() & Qt::ControlModifier;
      if (onOpeningReleased) onOpeningReleased(ctrl);
      return true;
    }
    default:
      return false;
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The program decides when it ends: the shutdown runs from the event loop's end.
  event->ignore();
  if (onCloseRequested) onCloseRequested();
}

}  // namespace varneth
