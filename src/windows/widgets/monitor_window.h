// The Monitor window TForm10 of model "4": a borderless window shown maximized, the canvas
// enlarged in its middle and two bars filling the rest.
#pragma once

#include <QLabel>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "engine/interpreter.h"
#include "present/screen/display.h"
#include "present/screen/monitor_state.h"
#include "present/widgets/picture_view.h"
#include "present/widgets/text_box_view.h"

namespace varneth {

class MonitorWindow : public QWidget, public DisplayView {
 public:
  MonitorWindow(Interpreter& in, Display& display);
  ~MonitorWindow() override;

  QWidget* ShpTop() { return shpTop_; }
  QWidget* ShpBot() { return shpBot_; }
  QWidget* PanMon() { return panMon_; }
  PictureView* Monitor() { return monitor_; }
  QLabel* Legda() { return legda_; }
  QLabel* Sombra() { return sombra_; }
  QPlainTextEdit* Inpt4() { return inpt4_; }
  TextBoxView& TextBox() { return *textBox_; }

  // Follows the display state; the main window's view passes every change on.
  void LayoutChanged() override;
  void PicturesChanged() override;
  void FocusMonitorInput() override;

  // Types a text into the open field Inpt4 as if each character were a key pressed and released
  // there: the game sees every key, but the field takes the text in one insertion, since it lays
  // its whole text out again after each. Only for characters, whose keys act on nothing but the
  // field.
  void TypeText(const QString& text);

  // The window manager (Alt+F4, its close button) asked the window to close: the program ends as
  // when the main window closes, since in model "4" the Monitor is the only window shown.
  std::function<void()> onCloseRequested;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool Mouse(QObject* watched, QEvent* event);
  bool Key(QWidget* widget, QEvent* event);
  void PlaceBars();

  Interpreter& in_;
  Display& display_;
  MonitorState& monitorState_;
  QWidget* shpTop_;
  QWidget* shpBot_;
  QWidget* panMon_;
  PictureView* monitor_;
  QLabel* sombra_;
  QLabel* legda_;
  QPlainTextEdit* inpt4_;
  std::unique_ptr<TextBoxView> textBox_;  // its widgets belong to PanMon
  bool shown_ = false;
  uint64_t inputTextGeneration_ = 0;
  const QEvent* lastEvent_ = nullptr;
  QPointer<QWidget> lastReceiver_;
};

}  // namespace varneth
