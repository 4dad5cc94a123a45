// The arcade window TForm17: borderless, always on top, one picture Tela and the input box
// InputReg. It shows the arcade's state and hands the pointer, keys and Enter to the arcade.
#pragma once

#include <QLineEdit>
#include <QWidget>
#include <functional>

#include "arcade/arcade.h"

namespace varneth {

class ArcadeTela;

// It writes the arcade's text itself: the arcade reads a font size as pixels.
class ArcadeWindow : public QWidget, public ArcadeHost, public TextPainter {
 public:
  // `mainWindow` and `screenArea` (Abok1) place the arcade window relative to the main window.
  ArcadeWindow(Arcade& arcade, QWidget* mainWindow, QWidget* screenArea);
  ~ArcadeWindow() override;

  QWidget* Tela();
  QLineEdit* InputReg() { return inputReg_; }

  // Keys pressed while the arcade window has the focus reach the game as keys of the main window
  // (for "stop" and "inkey"): the player connects these to its key handling.
  std::function<void(int qtKey)> onKeyDown;
  std::function<void(int qtKey)> onKeyUp;

  // ArcadeHost
  Rect MainWindow(const GameState& game) const override;
  Rect ScreenArea(const GameState& game) const override;
  Rect Screen() const override;
  void WindowChanged(const ArcadeState& state) override;
  void PictureChanged(const ArcadeState& state) override;
  void InputChanged(const ArcadeState& state) override;
  bool Pointer(int32_t& x, int32_t& y) const override;
  TextPainter& Text() override { return *this; }

  // TextPainter
  TextExtent Measure(const FontSpec& font, std::string_view text) override;
  void Draw(Bitmap& target, int32_t x, int32_t y, const FontSpec& font,
            std::string_view text) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class ArcadeTela;
  Arcade& arcade_;
  QWidget* mainWindow_;
  QWidget* screenArea_;
  ArcadeTela* tela_;
  QLineEdit* inputReg_;
  bool dragging_ = false;
  QPoint dragFrom_;  // the point of the picture grabbed
};

}  // namespace varneth
