// The floating picture windows TForm14, TForm15 and TForm16: borderless top-level windows
// showing their picture Imp, shaped by its outline, dragged by the pointer, following the main
// window while locked.
#pragma once

#include <QObject>
#include <QPoint>
#include <QWidget>
#include <array>

#include "engine/interpreter.h"
#include "online/widgets/chat_panel.h"
#include "present/widgets/picture_view.h"
#include "windows/floating.h"

namespace varneth {

class FloatingWindowWidget : public QWidget {
 public:
  FloatingWindowWidget(Interpreter& in, int index);
  ~FloatingWindowWidget() override;

  QWidget* Pan() { return pan_; }
  PictureView* Imp() { return imp_; }
  // Window 1's chat panel, over its picture; null in windows 2 and 3.
  ChatPanel* Chat() { return chat_; }

  // Takes the window's place, size, visibility and stacking from its state.
  void ApplyPlace();
  // Takes its picture and outline.
  void ApplyPicture();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Interpreter& in_;
  int index_;
  QWidget* pan_;
  PictureView* imp_;
  ChatPanel* chat_ = nullptr;
  bool onTop_ = false;
};

// The three windows, following the state of the floating windows; the main window's moves
// carry the locked ones with it.
class FloatingWindowsView : public QObject, public FloatingView {
 public:
  FloatingWindowsView(Interpreter& in, QWidget& mainWindow, QWidget& monitorWindow);
  ~FloatingWindowsView() override;

  FloatingWindowWidget& Window(int index) { return *windows_[static_cast<size_t>(index)]; }

  void WindowChanged(int index) override;
  void PictureChanged(int index) override;
  void RaiseWindow(int index) override;
  // When the window last came to the front ("foco", or shown): the later, the higher it stacks
  // among the windows of its layer. 0: never.
  uint64_t RaisedAt(int index) const { return raisedAt_[static_cast<size_t>(index)]; }
  ClickPoint MainWindowPosition() override;
  ClickPoint MonitorWindowPosition() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Interpreter& in_;
  QWidget& main_;
  QWidget& monitor_;
  QPoint mainAt_;
  std::array<std::unique_ptr<FloatingWindowWidget>, kFloatingWindowCount> windows_;
  std::array<uint64_t, kFloatingWindowCount> raisedAt_{};
  uint64_t raises_ = 0;
};

// Top-level windows placed by the program need X11: under Wayland, when X is there too and no
// platform was chosen by hand, the player runs through XWayland, falling back to Wayland when
// Qt has no X11 plugin. Call before the QApplication is made.
void PreferXWayland(int argc, char** argv);

}  // namespace varneth
