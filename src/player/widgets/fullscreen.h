// The player's fullscreen: the main window shown scaled in a view that fills the screen, at the
// largest whole multiple of the game's size that fits (or smoothly to fit), centred on black.
// The game keeps its own pixels: only what the screen shows is scaled.
#pragma once

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <vector>

#include "player/fullscreen_scale.h"
#include "present/widgets/main_window.h"

namespace varneth {

class Player;

class FullscreenView : public QGraphicsView {
 public:
  explicit FullscreenView(MainWindow& window);
  ~FullscreenView() override;

  bool On() const { return proxy_ != nullptr; }
  // Takes the main window into the view and fills the screen, or gives it back to the desktop
  // where it was.
  void SetOn(bool on);
  bool Smooth() const { return smooth_; }
  void SetSmooth(bool smooth);
  // The factor the game is shown at (1 when off).
  double Scale() const;
  // Another of the player's windows placed over the game (a floating picture window, the arcade
  // window): while the view is on, it is shown in the view too, at its place relative to the
  // game and at the same scale.
  void Carry(QWidget& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  // Shows the view over the whole screen that the window was on.
  void FillScreen();
  // Gives the window back to the desktop, shown again if `showWindow` and it was.
  void Release(bool showWindow);
  // Scales and centres the game for the view's size.
  void Fit();
  // The event moved onto the game pixel's corner, as near as the screen's pixels allow.
  QMouseEvent OnPixel(const QMouseEvent& event) const;

  struct Carried {
    QPointer<QWidget> window;
    QPointer<QGraphicsProxyWidget> proxy;
    Qt::WindowFlags flags;
  };
  // Puts a top-level window into the scene at its place on the desktop, or gives it back.
  void Embed(QWidget& window, QPointer<QGraphicsProxyWidget>& proxy);
  void Unembed(Carried& carried, bool show);

  MainWindow& window_;
  std::vector<Carried> carried_;
  QGraphicsScene scene_;
  QGraphicsProxyWidget* proxy_ = nullptr;
  QPoint windowedAt_;
  bool smooth_ = false;
  double scale_ = 1;
  QPointF offset_;  // where the game's corner lies in the view
};

// The fullscreen entries of the player's menu (F11 and Alt+Enter; smooth scaling) and the
// per-game choice, restored each time a game is loaded.
void InstallFullscreen(Player& player, FullscreenView& view);

}  // namespace varneth
