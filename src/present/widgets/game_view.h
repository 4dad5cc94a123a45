// The widgets of the main window showing the display state: layout values and visible pictures.
#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QWidget>
#include <cstdint>

#include "present/screen/display.h"
#include "present/widgets/main_window.h"
#include "present/widgets/map_view.h"
#include "present/widgets/text_box_view.h"

namespace varneth {

class GameView : public DisplayView {
 public:
  // `monitor` shows the Monitor window of model "4"; it follows every change of the display.
  GameView(MainWindow& window, Display& display, DisplayView& monitor);
  ~GameView() override;

  void LayoutChanged() override;
  void PicturesChanged() override;
  void TextChanged() override;
  void RaiseMainWindow() override;
  void FocusInput() override;
  void InputTextChanged() override;
  void FocusInputReg() override;
  void FocusMonitorInput() override;
  void SetFocus(std::string_view target) override;
  bool PointerInWindow(int32_t& x, int32_t& y) override;
  void ScreenSize(int32_t& width, int32_t& height) override;

  // The main window's text box follows every change of the display.
  void SetTextBox(TextBoxView* box) { textBox_ = box; }
  // So does the map page.
  void SetMapView(MapView* map) { map_ = map; }

 private:
  void ApplyOutline();

  MainWindow& window_;
  Display& display_;
  DisplayView& monitor_;
  TextBoxView* textBox_ = nullptr;
  MapView* map_ = nullptr;
  bool mainVisible_ = true;
  bool rectangular_ = true;
  uint64_t outlineGeneration_ = ~uint64_t{0};
  uint64_t inputRegTextGeneration_ = 0;
  std::string shownMsgMd0_;  // the memo text of model "0" that the widget shows
};

// Geometry and visibility of an area.
void Place(QWidget* widget, const Area& area);
// Geometry, visibility, background, font and text colour.
void ApplyArea(QWidget* widget, const Area& area);
void SetBackground(QWidget* widget, uint32_t colour);
void SetTextColor(QWidget* widget, uint32_t colour);
// The caption or its shadow: a transparent label in its font, colour and alignment.
void ApplyCaption(QLabel* label, const Area& area, const std::string& text,
                  const std::string& align);

// A register input field: its area, border, wrapping, and its text when a command put a new one
// into it since `shownGeneration`.
void ApplyInputField(QPlainTextEdit* widget, const InputField& field, uint64_t& shownGeneration);

// The widget font of a display font; sizes are points at 96 dots per inch.
QFont WidgetFont(const FontSpec& font);
// The family that shows a font name: the name itself when installed, else a similar installed
// family (Arial and Verdana give a sans, Times New Roman a serif, Courier New a monospace), else
// empty for the toolkit's default.
QString InstalledFamily(const std::string& name);

}  // namespace varneth
