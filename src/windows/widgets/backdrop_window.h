// The backdrop window TForm1F: a borderless window over the whole screen showing a picture
// (Imag) or a colour, kept just behind the main window, with the screen-switch hot spot Image1.
#pragma once

#include <QWidget>

#include "engine/interpreter.h"
#include "present/widgets/picture_view.h"
#include "windows/screen_backdrop.h"

namespace varneth {

class BackdropWindow : public QWidget, public ScreenBackdropView {
 public:
  BackdropWindow(Interpreter& in, QWidget& mainWindow);
  ~BackdropWindow() override;

  PictureView* Imag() { return imag_; }
  QWidget* Image1() { return image1_; }

  // Follows the backdrop's state: shown over its screen, behind the main window, or hidden.
  void BackdropChanged() override;
  // The hot spot: the backdrop and the main window to the next screen on the right, and back.
  void SwitchScreen();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The backdrop comes to the front, then the main window in front of it.
  void BringBehindMain();

  Interpreter& in_;
  QWidget& main_;
  PictureView* imag_;
  QWidget* image1_;
};

}  // namespace varneth
