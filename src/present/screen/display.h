// The display state of the main window, without any toolkit: areas, text style, buffers, areas.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/interpreter.h"
#include "graphics/bitmap.h"
#include "present/clicks/click_areas.h"
#include "present/pictures/object_display.h"
#include "present/screen/areas.h"

namespace varneth {

// The pages of the display notebook Abok1, in their order.
enum class DisplayPage { k1, k0, k2, kMapa, k3, kDown };
// The pages of the window notebook Abok0.
enum class WindowPage { kDefault, kImagens, kAbertura };

// Scroll bars of the message box ("msgbar=").
enum class ScrollBars { kNone, kHorizontal, kVertical, kBoth };

// Every area of the main window, as the settings and the layout commands leave it. The widgets
// show exactly this; nothing here depends on them.
struct Layout {
  int32_t windowWidth = 900, windowHeight = 420;  // Abok0, the client area and the backdrop Imp
  bool mainVisible = true;
  bool mainEnabled = true;      // false after "visible= stop": the window takes no mouse or key
  bool monitorVisible = false;  // the Monitor window of model "4", maximized
  bool rectangular = true;      // false: the window's outline follows the backdrop
  WindowPage windowPage = WindowPage::kAbertura;

  Area abok1{39, 36, 596, 323};  // display notebook
  DisplayPage page = DisplayPage::k1;
  Area panTel{0, 0, 596, 271};  // picture screen PanTel / Tela, inside Abok1 page "1"
  int32_t telaCursor = 0;       // cursor number of the picture screen when no area is hovered

  Area msg{45, 311, 586, 42};  // absolute position in the window
  ScrollBars msgScrollBars = ScrollBars::kNone;
  std::string msgText;
  Area msgMd0{5, 5, 586, 313};  // typed-text memo, inside Abok1 page "0"
  std::string msgMd0Text;
  bool barraTopShown = false;  // the strip above MsgMd0
  Area barraTop{5, 0, 586, 20};
  Area input{65, 382, 660, 30};  // command input
  std::string inputText;
  // The register input field InputReg.
  InputField inputReg{Area{50, 5, 185, 26, false, Rgb(255, 255, 255), InputField::kDesignFont}};

  Area abok2{675, 45, 210, 266};  // command panel; TelCmd fills it
  Area sbox2{0, 0, 580, 313};     // model-3 scroll box, inside Abok1 page "3"
  Area webB{0, 0, 616, 327};      // browser, inside Abok1 page "2"
  Area sbc1{0, 0, 596, 323};      // map scroll box, inside Abok1 page "Mapa"

  Area btFim{820, 380, 0, 0};  // end button: sized by its picture
  std::string btFimPicture;    // "U-" or "D-" and the button's picture name
  Area lbFim{0, 0, 0, 0};
  std::string lbFimCaption = "Encerrar";

  // The caption Legda and its shadow Sombra over the picture screen.
  Area legda{0, 1000, 0, 0};
  Area sombra{0, 1000, 0, 0};
  std::string captionText;
  std::string captionAlign = "left";  // "left", "center" or "right"
};

// The text style of the message and text commands: restored from the settings by every script
// start.
struct TextStyle {
  std::string fontName;
  int32_t fontSize = 10;
  bool bold = false, italic = false, underline = false;
  uint32_t backColor = kOpaqueBlack;
  uint32_t textColor = Rgb(255, 255, 255);
  uint32_t linkColor = Rgb(0, 0, 255);
  uint32_t visitedLinkColor = Rgb(128, 0, 128);

  FontSpec Font() const { return {fontName, fontSize, textColor, bold, italic, underline}; }
};

// What the widgets do when the display state changes. Headless front-ends have none.
class DisplayView {
 public:
  virtual ~DisplayView() = default;
  // The layout values changed: the widgets take them now.
  virtual void LayoutChanged() {}
  // The visible pictures (Tela, TelCmd, Tela3, the backdrop, the end button) changed.
  virtual void PicturesChanged() {}
  // The main window comes to the front.
  virtual void RaiseMainWindow() {}
  // The command input takes the keyboard focus.
  virtual void FocusInput() {}
  // The message area of model "1" and the typed-text memo of model "0" changed their text.
  virtual void TextChanged() {}
  // The command input's text (inputText) changed.
  virtual void InputTextChanged() {}
  // The register input field takes the keyboard focus.
  virtual void FocusInputReg() {}
  // The Monitor's input field Inpt4 takes the keyboard focus.
  virtual void FocusMonitorInput() {}
  // "setfoco=": "web", "inp", "fnc", "vsr" or "msg" gets the focus or comes to the front.
  virtual void SetFocus(std::string_view /*target*/) {}
  // The pointer's position relative to the main window's client area; false when unknown.
  virtual bool PointerInWindow(int32_t& /*x*/, int32_t& /*y*/) { return false; }
  // The width and height of the screen the Monitor window would fill.
  virtual void ScreenSize(int32_t& width, int32_t& height) {
    width = 1920;
    height = 1080;
  }
};

// The embedded HTML view of model "2". The page composer reaches the browser only through here.
class HtmlView {
 public:
  virtual ~HtmlView() = default;
  // Shows a page file (a local path) or "about:blank". The page, and the pages its links lead to,
  // are read through the game's sandbox `files`.
  virtual void Navigate(std::shared_ptr<const GameSandbox> files, const std::string& address) = 0;
  // Shows an HTML text held in memory.
  virtual void LoadText(const std::string& html) = 0;
};

// The whole presentation state of the main window: one per interpreter.
struct Display {
  Layout layout;
  TextStyle style;
  bool autoClear = true;
  std::string textEffect;  // model "0" (settings line 92)
  int32_t typeDelay = 7;   // the typewriter's milliseconds per character

  // Off-screen buffers, and the visible pictures that are copied from them.
  Bitmap screenBuffer;  // picture screen; the font of its canvas is screenFont
  Bitmap panelBuffer;   // command panel
  Bitmap telMod3;       // model-3 canvas, at (5, 5) of the scroll box
  Bitmap tela, telCmd, tela3;
  Bitmap backdrop;   // Imp
  Bitmap opening;    // TelAber
  Bitmap endButton;  // btFim
  Bitmap bufShp;     // the loading buffer
  Bitmap hud;
  FontSpec screenFont, panelFont;
  uint32_t screenBrush = kOpaqueBlack, panelBrush = kOpaqueBlack;
  int32_t telMod3Left = 5, telMod3Top = 5;

  ClickPoint hudPos;
  bool hudShown = false;
  std::string screenScript;
  int32_t pictureStackX = 0, pictureStackY = 0;
  FontSpec telMod3Font;  // the model-3 canvas's font

  // Text output.
  std::string memo3;  // Memo3: lines separated by CR LF
  int32_t lineSpacing = 0, linkUnderlineOffset = 0, linkUnderlineWidth = 1;
  int32_t printFontSize = 0;
  std::string textAlign = "left";

  // The HTML page of model "2" being composed, and the closing tags its header opened.
  std::vector<std::string> htmlPage;
  std::vector<std::string> pageCloseTags;
  // Where the page file goes when ProgramDir cannot take it; empty: the system's temporary folder.
  std::string pageFallbackDir;
  std::string shownPage;  // the address or text the browser was last given
  HtmlView* html = nullptr;

  uint64_t backdropGeneration = 0;  // changes with every new backdrop picture
  // The settings pictures already reported as broken: a panel picture that does not load would
  // otherwise be reported again at every script run.
  std::vector<std::string> reportedPictures;

  ClickAreas areas;
  ClickPoint clickOffset;
  ObjectGrid objectGrid;  // the last object display

  DisplayView* view = nullptr;
  // The run in progress gave the keys to the register field: its end leaves them there rather
  // than giving them back to the command line, so that the player can type into the field.
  bool fieldTookFocus = false;
  TextPainter* textPainter = nullptr;  // null: the estimate
  EstimatingTextPainter estimator;
  TextPainter& Text() { return textPainter ? *textPainter : estimator; }

  void LayoutChanged() {
    if (view) view->LayoutChanged();
  }
  void PicturesChanged() {
    if (view) view->PicturesChanged();
  }
  void TextChanged() {
    if (view) view->TextChanged();
  }
};

inline Display& DisplayOf(Interpreter& in) { return in.Subsystem<Display>(); }

// While "visible= stop" is in force the main window ignores the mouse and the keys. Disabling its
// widgets is not enough: the player's own event filters see their events all the same, so each of
// them asks this first.
inline bool MainInputStopped(Interpreter& in) { return !DisplayOf(in).layout.mainEnabled; }

}  // namespace varneth
