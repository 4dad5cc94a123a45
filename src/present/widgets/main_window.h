// The main window TForm1: borderless, with the window notebook Abok0, the opening picture and
// the game page's areas.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPoint>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "present/widgets/html_browser.h"
#include "present/widgets/picture_view.h"

namespace varneth {

class MainWindow : public QWidget {
 public:
  // The pages of the window notebook Abok0.
  enum Page { kDefaultPage = 0, kImagesPage = 1, kOpeningPage = 2 };

  MainWindow();

  QStackedWidget* Abok0() { return abok0_; }
  PictureView* TelAber() { return telAber_; }

  // The game page "Default".
  PictureView* Imp() { return imp_; }
  QStackedWidget* Abok1() { return abok1_; }
  QWidget* PanTel() { return panTel_; }
  PictureView* Tela() { return tela_; }
  QLabel* Legda() { return legda_; }
  QLabel* Sombra() { return sombra_; }
  QPlainTextEdit* MsgMd0() { return msgMd0_; }
  QWidget* BarraTop() { return barraTop_; }
  HtmlBrowser* WebB() { return webB_; }
  QScrollArea* Sbc1() { return sbc1_; }
  PictureView* MapJog() { return mapJog_; }
  PictureView* Voce() { return voce_; }
  QScrollArea* Sbox2() { return sbox2_; }
  PictureView* Tela3() { return tela3_; }
  QPlainTextEdit* Msg() { return msg_; }
  QStackedWidget* Abok2() { return abok2_; }
  PictureView* TelCmd() { return telCmd_; }
  QLineEdit* Input() { return input_; }
  QPlainTextEdit* InputReg() { return inputReg_; }
  PictureView* BtFim() { return btFim_; }
  QLabel* LbFim() { return lbFim_; }
  // The download page's bar.
  QProgressBar* DownloadBar() { return downloadBar_; }

  // Moves the download page's bar to `received` bytes of `total` (0: not known, the bar then
  // shows that something is arriving) and repaints it at once.
  void ShowDownloadProgress(uint64_t received, uint64_t total);

  // The window's client area and its notebook take this size.
  void SetClientSize(int width, int height);
  void CentreOnScreen();
  // The window is shown inside a scaling view (the player's fullscreen) rather than on its own.
  bool Scaled() const;

  // A click on the opening picture, with whether Ctrl was held. Dragging the picture moves the
  // window and, released, is no click.
  std::function<void(bool ctrlHeld)> onOpeningReleased;
  // The window manager (or anything else) asked the window to close.
  std::function<void()> onCloseRequested;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildGamePage(QWidget* page);

  QProgressBar* downloadBar_ = nullptr;

  QStackedWidget* abok0_;
  PictureView* telAber_;
  PictureView* imp_;
  QStackedWidget* abok1_;
  QWidget* panTel_;
  PictureView* tela_;
  QLabel* legda_;
  QLabel* sombra_;
  QPlainTextEdit* msgMd0_;
  QWidget* barraTop_;
  HtmlBrowser* webB_;
  QScrollArea* sbc1_;
  PictureView* mapJog_;
  PictureView* voce_;
  QScrollArea* sbox2_;
  PictureView* tela3_;
  QPlainTextEdit* msg_;
  QStackedWidget* abok2_;
  PictureView* telCmd_;
  QLineEdit* input_;
  QPlainTextEdit* inputReg_;
  PictureView* btFim_;
  QLabel* lbFim_;
  bool dragging_ = false;
  bool dragged_ = false;  // the pointer went farther than a click allows since the press
  QPoint dragStart_;
  QPoint pressedAt_;
};

}  // namespace varneth
