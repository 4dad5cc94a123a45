// The main window TForm1: borderless, with the window notebook Abok0 and the opening picture.
#pragma once

#include <QPoint>
#include <QStackedWidget>
#include <QWidget>
#include <functional>

#include "present/widgets/picture_view.h"

namespace varneth {

class MainWindow : public QWidget {
 public:
  // The pages of the window notebook Abok0.
  enum Page { kDefaultPage = 0, kImagesPage = 1, kOpeningPage = 2 };

  MainWindow();

  QStackedWidget* Abok0() { return abok0_; }
  PictureView* TelAber() { return telAber_; }

  // The window's client area and its notebook take this size.
  void SetClientSize(int width, int height);
  void CentreOnScreen();

  // A release on the opening picture, with whether Ctrl was held; dragging moved the window.
  std::function<void(bool ctrlHeld)> onOpeningReleased;
  // The window manager (or anything else) asked the window to close.
  std::function<void()> onCloseRequested;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QStackedWidget* abok0_;
  PictureView* telAber_;
  bool dragging_ = false;
  QPoint dragStart_;
};

}  // namespace varneth
