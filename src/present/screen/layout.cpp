// Display models and the layout of the main window: from the settings lines and at every run.
#include "present/screen/layout.h"

#include <algorithm>
#include <cmath>

#include "engine/failure.h"
#include "engine/text.h"
#include "graphics/colour_text.h"
#include "graphics/drawing.h"
#include "graphics/picture_loader.h"
#include "present/html/html_page.h"
#include "present/input/input.h"
#include "present/map/map.h"
#include "present/pictures/picture_targets.h"
#include "present/screen/monitor_state.h"
#include "present/text/text_output.h"
#include "shell/settings.h"

namespace varneth {
namespace {

// The lines that must hold numbers when they hold anything at all.
constexpr size_t kNumberLines[] = {SettingsLine::kWindowWidth,
                                   SettingsLine::kWindowHeight,
                                   SettingsLine::kTextFontSize,
                                   SettingsLine::kDisplayLeft,
                                   SettingsLine::kDisplayTop,
                                   SettingsLine::kDisplayWidth,
                                   SettingsLine::kDisplayHeight,
                                   SettingsLine::kMessageLeft,
                                   SettingsLine::kMessageTop,
                                   SettingsLine::kMessageWidth,
                                   SettingsLine::kMessageHeight,
                                   SettingsLine::kMessageFontSize,
                                   SettingsLine::kInputLeft,
                                   SettingsLine::kInputTop,
                                   SettingsLine::kInputWidth,
                                   SettingsLine::kInputHeight,
                                   SettingsLine::kInputFontSize,
                                   SettingsLine::kPanelLeft,
                                   SettingsLine::kPanelTop,
                                   SettingsLine::kPanelWidth,
                                   SettingsLine::kPanelHeight,
                                   SettingsLine::kCanvasWidth,
                                   SettingsLine::kCanvasHeight,
                                   SettingsLine::kPageWidth,
                                   SettingsLine::kPageHeight,
                                   SettingsLine::kPictureScreenWidth,
                                   SettingsLine::kPictureScreenHeight,
                                   SettingsLine::kEndButtonLeft,
                                   SettingsLine::kEndButtonTop,
                                   SettingsLine::kEndLabelFontSize,
                                   SettingsLine::kMapWidth,
                                   SettingsLine::kMapHeight};

// The end button's label has no style line: it reads one beyond any real settings file.
constexpr size_t kNoStyleLine = 9999;

// A line counts as set only when it is exactly "*". Empty, "1" or " *" all count as unset.
bool Star(const GameState& game, size_t line) { return game.Setting(line) == "*"; }

// The font of lines name, size, colour and style letters.
FontSpec FontFromLines(const GameState& game, size_t name, size_t size, size_t colour, size_t style,
                       const FontSpec& fallback) {
  FontSpec font = fallback;
  // An empty name line keeps the fallback's name.
  if (!game.Setting(name).empty()) font.name = game.Setting(name);
  // An empty or non-numeric size line keeps the fallback's size, and an unparsable colour keeps
  // the fallback's colour.
  font.size = SettingInt(game, size, fallback.size);
  font.color = ColorFromTextOr(game.Setting(colour), fallback.color);
  // The style flags are cleared first, so only letters on the style line turn them on; a bold
  // fallback does not stay bold.
  font.bold = font.italic = font.underline = false;
  ApplyStyleLetters(game.Setting(style), font);
  return font;
}

void SizeFromLines(const GameState& game, Area& area, size_t width, size_t height) {
  area.width = SettingInt(game, width, area.width);
  area.height = SettingInt(game, height, area.height);
}

// Reads four consecutive lines: first is the left, first + 1 the top, first + 2 the width and
// first + 3 the height. Each empty or invalid line keeps the area's current value.
void PlaceFromLines(const GameState& game, Area& area, size_t first) {
  area.left = SettingInt(game, first, area.left);
  area.top = SettingInt(game, first + 1, area.top);
  SizeFromLines(game, area, first + 2, first + 3);
}

// The input line from lines 36-43 and 68; visible by line 44 in models "0" and "1" only.
void ResetInput(Interpreter& in) {
  Display& d = DisplayOf(in);
  const GameState& game = in.game;
  Area& input = d.layout.input;
  PlaceFromLines(game, input, SettingsLine::kInputLeft);
  // The input falls back to the text style's background colour when its colour line is empty or
  // invalid.
  input.color = ColorFromTextOr(game.Setting(SettingsLine::kInputColor), d.style.backColor);
  input.font = FontFromLines(game, SettingsLine::kInputFontName, SettingsLine::kInputFontSize,
                             SettingsLine::kInputFontColor, SettingsLine::kInputStyle, input.font);
  d.layout.inputText.clear();
  DisplayModel model = game.Model();
  // Visible only when the line is "*" and the model is typed text or picture screen.
  input.visible = Star(game, SettingsLine::kInputVisible) &&
                  (model == DisplayModel::kTypedText || model == DisplayModel::kPictureScreen);
}

// The model-3 canvas: TelMod3 at (5, 5) of the scroll box, filled with the background.
void ResetModel3Canvas(Interpreter& in, int64_t width, int64_t height) {
  Display& d = DisplayOf(in);
  d.telMod3Left = 5;
  d.telMod3Top = 5;
  // GameBitmap clamps the size, so callers may pass derived sizes such as width - 21.
  d.telMod3 = GameBitmap(width, height, d.style.backColor);
  d.telMod3Font = d.style.Font();
  // Resetting the stack makes the next canvas scene picture start at the top.
  d.pictureStackX = 0;
  d.pictureStackY = 0;
  d.memo3.clear();
}

void LoadOpeningAndBackdrop(Interpreter& in) {
  Display& d = DisplayOf(in);
  const GameState& game = in.game;
  // The backdrop is first refilled with the background at the window's size, so that without a
  // backdrop picture, or with a broken one, the window shows plain colour. The opening picture has
  // no such refill and keeps its previous content when its line is empty or fails.
  d.backdrop = GameBitmap(d.layout.windowWidth, d.layout.windowHeight, d.style.backColor);
  for (auto [line, target] : {std::pair{SettingsLine::kOpeningPicture, &d.opening},
                              std::pair{SettingsLine::kBackdropPicture, &d.backdrop}}) {
    const std::string& name = game.Setting(line);
    // A picture that does not load is reported and leaves the area as it was.
    if (!name.empty()) LoadSettingsPicture(in, name, *target);
  }
  // With no backdrop line the window is always rectangular; with one, only when the
  // rectangular-window line is "*".
  d.layout.rectangular = game.Setting(SettingsLine::kBackdropPicture).empty() ||
                         Star(game, SettingsLine::kRectangularWindow);
  ++d.backdropGeneration;
}

void LoadEndButton(Interpreter& in) {
  Display& d = DisplayOf(in);
  Layout& l = d.layout;
  const GameState& game = in.game;
  l.btFim.left = SettingInt(game, SettingsLine::kEndButtonLeft, l.btFim.left);
  l.btFim.top = SettingInt(game, SettingsLine::kEndButtonTop, l.btFim.top);
  const std::string& name = game.Setting(SettingsLine::kEndButtonPicture);
  // The file actually loaded is the setting's name with "U-" in front.
  l.btFimPicture = name.empty() ? std::string() : "U-" + name;
  // The button is cleared first, so a failed load leaves it 0x0 and the button has no size.
  d.endButton.Clear();
  // A button picture that does not load is reported and leaves no button.
  if (!name.empty()) LoadSettingsPicture(in, l.btFimPicture, d.endButton);
  l.btFim.width = d.endButton.Width();
  l.btFim.height = d.endButton.Height();
  // The label sits 2 pixels right of the button and 3 pixels lower. For example, a button at 820
  // that is 60 wide puts the label at 882.
  l.lbFim.left = l.btFim.left + l.btFim.width + 2;
  l.lbFim.top = l.btFim.top + 3;
  l.lbFim.font =
      FontFromLines(game, SettingsLine::kEndLabelFontName, SettingsLine::kEndLabelFontSize,
                    SettingsLine::kEndLabelFontColor, kNoStyleLine, d.style.Font());
  // An empty caption line keeps the current caption, "Encerrar" by default.
  if (!game.Setting(SettingsLine::kEndLabelCaption).empty())
    l.lbFimCaption = game.Setting(SettingsLine::kEndLabelCaption);
}

}  // namespace

uint32_t ColorFromText(std::string_view text) {
  std::string digits;
  std::optional<uint32_t> colour = ParseColourText(text, ColourForm::kPairs, &digits);
  // The message quotes the digits the parser collected, not the whole text.
  if (!colour) throw ScriptFailure("'$" + digits + "' n\xE3o \xE9 um valor de cor v\xE1lido");
  return *colour;
}

uint32_t ColorFromTextOr(std::string_view text, uint32_t fallback) {
  // Empty text returns the fallback without parsing. Invalid text is caught and also returns the
  // fallback, so settings colours never end a run.
  if (text.empty()) return fallback;
  try {
    return ColorFromText(text);
  } catch (const ScriptFailure&) {
    return fallback;
  }
}

int32_t SettingInt(const GameState& game, size_t line, int32_t fallback) {
  // The fallback is clamped too, since IntOr returns it unchanged when the line is empty or not a
  // number.
  return ClampCoordinate(IntOr(game.Setting(line), fallback));
}

Bitmap GameBitmap(int64_t width, int64_t height, uint32_t colour) {
  // Sizes arrive in 64 bits and are clamped before the Bitmap is built, so differences such as a
  // scroll box width minus 21 are never handed to it raw.
  PictureSize size = ClampPictureSize(width, height);
  return Bitmap(size.width, size.height, colour);
}

// Only ApplyLayout passes links = true. Script starts leave the link colours as the layout set
// them.
void StyleFromSettings(Interpreter& in, bool links) {
  TextStyle& s = DisplayOf(in).style;
  const GameState& game = in.game;
  if (!game.Setting(SettingsLine::kTextFontName).empty())
    s.fontName = game.Setting(SettingsLine::kTextFontName);
  s.fontSize = SettingInt(game, SettingsLine::kTextFontSize, s.fontSize);
  // A default FontSpec collects the letters, so each call resets bold, italic and underline from
  // the style line alone.
  FontSpec letters;
  ApplyStyleLetters(game.Setting(SettingsLine::kTextStyle), letters);
  s.bold = letters.bold;
  s.italic = letters.italic;
  s.underline = letters.underline;
  s.backColor = ColorFromTextOr(game.Setting(SettingsLine::kBackColor), s.backColor);
  s.textColor = ColorFromTextOr(game.Setting(SettingsLine::kTextColor), s.textColor);
  if (!links) return;
  s.linkColor = ColorFromTextOr(game.Setting(SettingsLine::kLinkColor), s.linkColor);
  s.visitedLinkColor =
      ColorFromTextOr(game.Setting(SettingsLine::kVisitedLinkColor), s.visitedLinkColor);
}

void PlaceMessageBox(Interpreter& in) {
  Layout& l = DisplayOf(in).layout;
  const GameState& game = in.game;
  int64_t left = SettingInt(game, SettingsLine::kMessageLeft, 6);
  int64_t top = SettingInt(game, SettingsLine::kMessageTop, 275);
  // Unless the line is "*", the settings position is relative to the display notebook. The
  // defaults give 6 + 39 = 45 and 275 + 36 = 311, the Layout's own msg position. The sums are made
  // in 64 bits and clamped.
  if (!Star(game, SettingsLine::kMessageInWindow)) {
    left += SettingInt(game, SettingsLine::kDisplayLeft, 39);
    top += SettingInt(game, SettingsLine::kDisplayTop, 36);
  }
  l.msg.left = ClampCoordinate(left);
  l.msg.top = ClampCoordinate(top);
}

void ResizeScreen(Interpreter& in, int32_t width, int32_t height, uint32_t colour) {
  Display& d = DisplayOf(in);
  PictureSize size = ClampPictureSize(width, height);
  d.layout.panTel.width = size.width;
  d.layout.panTel.height = size.height;
  d.screenBrush = colour;
  // Both buffers are rebuilt rather than resized, so anything drawn on the picture screen is lost.
  d.screenBuffer = Bitmap(size.width, size.height, colour);
  d.tela = Bitmap(size.width, size.height, colour);
}

void ResetCommandPanel(Interpreter& in) {
  Display& d = DisplayOf(in);
  const GameState& game = in.game;
  Area& panel = d.layout.abok2;
  PlaceFromLines(game, panel, SettingsLine::kPanelLeft);
  // The panel's size is clamped to what a picture may be, before the buffers are built from it.
  PictureSize size = ClampPictureSize(panel.width, panel.height);
  panel.width = size.width;
  panel.height = size.height;
  uint32_t colour = ColorFromTextOr(game.Setting(SettingsLine::kPanelColor), d.style.backColor);
  panel.color = colour;
  d.panelBrush = colour;
  d.panelFont = d.style.Font();
  panel.font = d.panelFont;
  // The buffer is rebuilt only when its size changes and otherwise refilled. Either way, earlier
  // panel drawing is cleared at every reset.
  if (d.panelBuffer.Width() != panel.width || d.panelBuffer.Height() != panel.height)
    d.panelBuffer = Bitmap(panel.width, panel.height, colour);
  else
    d.panelBuffer.Fill(colour);
  // The visible panel takes the panel's size at once, so that what reads it ("getpixel" from
  // "fnc") finds the panel there before the next run ends; what it already shows stays.
  if (d.telCmd.Width() != panel.width || d.telCmd.Height() != panel.height)
    Resize(d.telCmd, panel.width, panel.height, colour);
  panel.visible = Star(game, SettingsLine::kPanelVisible);
  // The panel picture, when there is one, is drawn over the fresh fill.
  if (!game.Setting(SettingsLine::kPanelPicture).empty())
    LoadSettingsPictureToPanel(in, game.Setting(SettingsLine::kPanelPicture));
}

// Any failure in laying out the game is a load failure, which the front-ends report, and never
// an exception that nothing catches: a picture's memory that cannot be had, for one.
void ApplyLayout(Interpreter& in) try {
  Display& d = DisplayOf(in);
  Layout& l = d.layout;
  GameState& game = in.game;
  // Every number line is checked before any state changes, so one bad line throws a LoadError
  // naming the ini file, the line index and its text, and leaves the layout as it was.
  for (size_t line : kNumberLines) {
    int32_t value;
    const std::string& text = game.Setting(line);
    if (!text.empty() && !ParseInt(text, value))
      throw LoadError(QT_TRANSLATE_NOOP("GameLoad", "%1, line %2: not a number (%3)"),
                      {game.GameDir + game.GameName + ".ini", IntText(line), text});
  }
  PictureSize window = ClampPictureSize(SettingInt(game, SettingsLine::kWindowWidth, 900),
                                        SettingInt(game, SettingsLine::kWindowHeight, 420));
  l.windowWidth = window.width;
  l.windowHeight = window.height;
  // The style must come first, because the backdrop fill and every fallback colour below read
  // style.backColor.
  StyleFromSettings(in, true);
  LoadOpeningAndBackdrop(in);

  PlaceFromLines(game, l.abok1, SettingsLine::kDisplayLeft);
  l.abok1.color = d.style.backColor;
  // The initial model is recorded early, because game.Model() decides the Monitor sizing, the
  // input's visibility and the message box below.
  if (!game.Setting(SettingsLine::kInitialDisplayModel).empty())
    game.RecordDisplayModel(game.Setting(SettingsLine::kInitialDisplayModel));

  // The typed-text memo is inset 5 pixels on each side: a 596x323 notebook gives 586x313.
  l.msgMd0 = {
      5,
      5,
      l.abok1.width - 10,
      l.abok1.height - 10,
      true,
      d.style.backColor,
      FontFromLines(game, SettingsLine::kMessageFontName, SettingsLine::kMessageFontSize,
                    SettingsLine::kMessageFontColor, SettingsLine::kMessageStyle, d.style.Font())};

  PlaceMessageBox(in);
  SizeFromLines(game, l.msg, SettingsLine::kMessageWidth, SettingsLine::kMessageHeight);
  l.msg.color = d.style.backColor;
  l.msg.font = d.style.Font();
  l.msg.visible = Star(game, SettingsLine::kMessageVisible);

  ResizeScreen(in, SettingInt(game, SettingsLine::kPictureScreenWidth, 596),
               SettingInt(game, SettingsLine::kPictureScreenHeight, 271), d.style.backColor);
  d.screenFont = d.style.Font();
  // In the Monitor model the display notebook takes the picture screen's size.
  if (game.Model() == DisplayModel::kMonitor) {
    l.abok1.width = l.panTel.width;
    l.abok1.height = l.panTel.height;
  }

  // The browser is 20 pixels wider and 4 taller than the page: 596x323 gives 616x327, the Layout
  // defaults.
  l.webB.width = SettingInt(game, SettingsLine::kPageWidth, 596) + 20;
  l.webB.height = SettingInt(game, SettingsLine::kPageHeight, 323) + 4;
  l.webB.color = d.style.backColor;
  ShowBlankPage(in, ColorText(d.style.backColor));

  SizeFromLines(game, l.sbox2, SettingsLine::kCanvasWidth, SettingsLine::kCanvasHeight);
  l.sbox2.color = d.style.backColor;
  // The canvas is 21 pixels narrower and 10 shorter than its scroll box.
  ResetModel3Canvas(in, int64_t{l.sbox2.width} - 21, int64_t{l.sbox2.height} - 10);

  SizeFromLines(game, l.sbc1, SettingsLine::kMapWidth, SettingsLine::kMapHeight);
  l.sbc1.color = d.style.backColor;
  ResetMap(in);

  ResetInput(in);
  ResetCommandPanel(in);
  // A game starts with the visible panel as its buffer: its colour, or its settings picture.
  d.telCmd = d.panelBuffer;
  LoadEndButton(in);

  // Outside the picture-screen model the message box is hidden, whatever its visibility line said
  // above.
  if (game.Model() != DisplayModel::kPictureScreen) l.msg.visible = false;
  d.areas.ClearForReset();
  d.LayoutChanged();
  d.PicturesChanged();
} catch (const LoadError&) {
  // Load errors, such as the number check above, pass through unchanged.
  throw;
} catch (const std::exception& e) {
  // Any other exception, such as a failed allocation, becomes a LoadError carrying the ini path
  // and the exception's text.
  throw LoadError(QT_TRANSLATE_NOOP("GameLoad", "%1: %2"),
                  {in.game.GameDir + in.game.GameName + ".ini", e.what()});
}

void SetDisplayModel(Interpreter& in, const std::string& modelText, const std::string& designWidth,
                     const std::string& designHeight, const std::string& barColor) {
  Display& d = DisplayOf(in);
  MonitorState& m = MonitorOf(in);
  Layout& l = d.layout;
  GameState& game = in.game;
  // These resets run for every model: the input text, the click areas and the visor. Resetting the
  // scale to 1.0 also makes Scaled an identity outside the Monitor.
  l.inputText.clear();
  d.areas.ClearForReset();
  StopVisor(in);
  m.scale = 1.0;
  game.RecordDisplayModel(modelText);
  DisplayModel model = game.Model();
  l.abok2.visible = Star(game, SettingsLine::kPanelVisible);
  // Leaving model "4" brings the main window back, or the game would have no window at all.
  if (model != DisplayModel::kMonitor) {
    l.monitorVisible = false;
    l.mainVisible = true;
  }

  if (model == DisplayModel::kTypedText) {
    l.page = DisplayPage::k0;
    l.input.visible = Star(game, SettingsLine::kInputVisible);
    SizeFromLines(game, l.abok1, SettingsLine::kDisplayWidth, SettingsLine::kDisplayHeight);
    l.msgMd0Text.clear();
    l.msgMd0.color = d.style.backColor;
    d.textEffect = game.Setting(SettingsLine::kTextEffect);
    l.msg.visible = false;
  } else if (model == DisplayModel::kPictureScreen) {
    d.screenBrush = d.style.backColor;
    // Only the buffer is cleared; tela keeps showing the old picture until something copies the
    // buffer over it.
    d.screenBuffer.Fill(d.style.backColor);
    l.msg.visible = Star(game, SettingsLine::kMessageVisible);
    l.input.visible = Star(game, SettingsLine::kInputVisible);
    SizeFromLines(game, l.abok1, SettingsLine::kPictureScreenWidth,
                  SettingsLine::kPictureScreenHeight);
    l.msgText.clear();
    l.page = DisplayPage::k1;
  } else if (model == DisplayModel::kHtmlPage) {
    ShowBlankPage(in, ColorText(d.style.backColor));
    l.page = DisplayPage::k2;
    l.input.visible = false;
    SizeFromLines(game, l.abok1, SettingsLine::kPageWidth, SettingsLine::kPageHeight);
    l.webB.width = l.abok1.width + 20;
    l.webB.height = l.abok1.height + 4;
    StartHtmlPage(in);
    l.msg.visible = false;
  } else if (model == DisplayModel::kCanvas) {
    l.input.visible = false;
    l.page = DisplayPage::k3;
    SizeFromLines(game, l.abok1, SettingsLine::kCanvasWidth, SettingsLine::kCanvasHeight);
    l.sbox2.color = d.style.backColor;
    l.sbox2.width = l.abok1.width;
    l.sbox2.height = l.abok1.height;
    // This branch's canvas is 18 pixels narrower than the notebook and 10 shorter.
    ResetModel3Canvas(in, int64_t{l.abok1.width} - 18, int64_t{l.abok1.height} - 10);
    l.msg.visible = false;
  } else if (model == DisplayModel::kMonitor) {
    m.designWidth = IntOr(designWidth.empty() ? "640" : designWidth, 640);
    m.designHeight = IntOr(designHeight.empty() ? "420" : designHeight, 420);
    // Empty, non-numeric and non-positive sizes all end at 640x420, so the divisions below never
    // divide by zero.
    if (m.designWidth <= 0) m.designWidth = 640;
    if (m.designHeight <= 0) m.designHeight = 420;
    // A bar colour that does not parse ends the run; an empty one takes the background.
    m.barColor = barColor.empty() ? d.style.backColor : ColorFromText(barColor);
    l.mainVisible = false;
    l.monitorVisible = true;
    int32_t w = 1920, h = 1080;
    if (d.view) d.view->ScreenSize(w, h);
    // The smaller ratio makes the design fit the screen with its aspect kept. For example, a
    // 1920x1080 screen with a 640x480 design gives min(3, 2.25) = 2.25, a 1440x1080 picture, and
    // left = (1920 - 1440) / 2 = 240, top = 0.
    m.scale =
        std::min(static_cast<double>(w) / m.designWidth, static_cast<double>(h) / m.designHeight);
    m.width = static_cast<int32_t>(m.designWidth * m.scale);
    m.height = static_cast<int32_t>(m.designHeight * m.scale);
    m.windowWidth = w;
    m.windowHeight = h;
    m.left = (w - m.width) / 2;
    m.top = (h - m.height) / 2;
    m.buffer = Bitmap(m.width, m.height, d.style.backColor);
    m.picture = m.buffer;
    m.windowColor = d.style.backColor;
    // These margins match the Monitor branch of ScenePicture, but here they are computed without
    // the clamp.
    auto scaled = [&](int v) { return static_cast<int32_t>(v * m.scale); };
    m.textLeft = scaled(5);
    m.textTop = scaled(8);
    m.textWidth = m.width - scaled(8);
    m.textHeight = m.height - m.textTop - scaled(5);
    l.page = DisplayPage::k1;
    l.input.visible = false;
    l.msg.visible = false;
  }
  // The model-switch steps run after the new state is complete and before the view is told.
  in.steps.Run(RunPoint::kModelSwitch, in);
  d.LayoutChanged();
  d.PicturesChanged();
}

void ScriptStartReset(Interpreter& in) {
  Display& d = DisplayOf(in);
  Layout& l = d.layout;
  GameState& game = in.game;
  StyleFromSettings(in, false);
  l.captionText.clear();
  // Moving the caption and its shadow to top 1000 takes them out of view.
  l.legda.top = 1000;
  l.sombra.top = 1000;
  MonitorOf(in).captionText.clear();
  d.areas.ClearForReset();
  l.telaCursor = 0;
  // In the Monitor model, or with autoClear off, the reset stops here. The page, panel and input
  // keep what the previous run left.
  if (game.Model() == DisplayModel::kMonitor || !d.autoClear) return d.LayoutChanged();

  switch (l.page) {
    case DisplayPage::k0:
      SizeFromLines(game, l.abok1, SettingsLine::kDisplayWidth, SettingsLine::kDisplayHeight);
      // With the "scrollup" effect the earlier text stays and new text is added after it.
      if (d.textEffect != "scrollup") l.msgMd0Text.clear();
      l.msgMd0.width = l.abok1.width - 10;
      l.msgMd0.height = l.abok1.height - 10;
      l.msgMd0.color = d.style.backColor;
      l.msgMd0.font = FontFromLines(game, SettingsLine::kMessageFontName,
                                    SettingsLine::kMessageFontSize, SettingsLine::kMessageFontColor,
                                    SettingsLine::kMessageStyle, l.msgMd0.font);
      d.textEffect = game.Setting(SettingsLine::kTextEffect);
      l.msg.visible = false;
      break;
    case DisplayPage::k1:
      l.msgText.clear();
      PlaceMessageBox(in);
      SizeFromLines(game, l.msg, SettingsLine::kMessageWidth, SettingsLine::kMessageHeight);
      l.msg.color = ColorFromTextOr(game.Setting(SettingsLine::kMessageColor), d.style.backColor);
      l.msg.font =
          FontFromLines(game, SettingsLine::kMessageFontName, SettingsLine::kMessageFontSize,
                        SettingsLine::kMessageFontColor, SettingsLine::kMessageStyle, l.msg.font);
      l.msg.visible = Star(game, SettingsLine::kMessageVisible);
      SizeFromLines(game, l.abok1, SettingsLine::kDisplayWidth, SettingsLine::kDisplayHeight);
      d.screenBrush = d.style.backColor;
      d.screenFont = l.msg.font;
      // The screen picture is drawn over screenBuffer as it stands; this branch does not clear it.
      if (!game.Setting(SettingsLine::kPictureScreenPicture).empty())
        LoadSettingsPictureToScreen(in, game.Setting(SettingsLine::kPictureScreenPicture));
      break;
    case DisplayPage::k2:
      l.input.visible = false;
      l.msg.visible = false;
      SizeFromLines(game, l.abok1, SettingsLine::kPageWidth, SettingsLine::kPageHeight);
      StartHtmlPage(in);
      break;
    case DisplayPage::k3: {
      l.input.visible = false;
      l.msg.visible = false;
      SizeFromLines(game, l.abok1, SettingsLine::kCanvasWidth, SettingsLine::kCanvasHeight);
      // The canvas size comes from the canvas lines, falling back to the scroll box's current
      // size, less 21 and 10 as in ApplyLayout.
      ResetModel3Canvas(
          in, int64_t{SettingInt(game, SettingsLine::kCanvasWidth, l.sbox2.width)} - 21,
          int64_t{SettingInt(game, SettingsLine::kCanvasHeight, l.sbox2.height)} - 10);
      break;
    }
    default:
      break;
  }
  // The panel and the input are reset on every page, including kMapa and kDown, which the switch
  // leaves alone.
  ResetCommandPanel(in);
  ResetInput(in);
  d.LayoutChanged();
}

}  // namespace varneth
