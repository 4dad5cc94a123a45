// The widgets of the main window showing the display state: layout values and visible pictures.
#include "present/widgets/game_view.h"

#include <QCursor>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>

#include "graphics/drawing.h"
#include "platform/qt/text_codec.h"
#include "present/widgets/screen_scale.h"

namespace varneth {
namespace {

// QColor built from a QRgb ignores the alpha byte, so widget colours are always opaque.
QColor WidgetColor(uint32_t argb) { return QColor(static_cast<QRgb>(argb)); }

// A memo shows line breaks written as CR LF as one line break.
void SetMemoText(QPlainTextEdit* memo, std::string text) {
  // Removing every CR turns "a\r\nb" into "a\nb", a single break.
  std::erase(text, '\r');
  QString shown = FromCp1252(text);
  // Skipping identical text keeps the memo's cursor and scroll position across repeated refreshes.
  if (memo->toPlainText() == shown) return;
  memo->setPlainText(shown);
  // The latest text is the one in view, with as much of the earlier text above it as fits.
  memo->moveCursor(QTextCursor::End);
  memo->ensureCursorVisible();
}

// Families that stand in for the usual Windows fonts, metric-compatible ones first.
QStringList StandIns(const QString& name) {
  // Matching is on lower-case substrings, and the serif test comes first. A "serif" name that also
  // holds "sans" falls through to the sans families at the end, as do Arial and Verdana.
  QString lower = name.toLower();
  if (lower.contains("times") || lower.contains("georgia") || lower.contains("garamond") ||
      (lower.contains("serif") && !lower.contains("sans")))
    return {"Liberation Serif", "Tinos", "DejaVu Serif", "FreeSerif", "Noto Serif"};
  if (lower.contains("courier") || lower.contains("consolas") || lower.contains("lucida console") ||
      lower.contains("mono") || lower.contains("fixedsys") || lower.contains("terminal"))
    return {"Liberation Mono", "Cousine", "DejaVu Sans Mono", "FreeMono", "Noto Sans Mono"};
  // Narrow Arial is tested before the general sans fallback so it gets condensed families first.
  if (lower.contains("arial narrow"))
    return {"Liberation Sans Narrow", "Arimo", "DejaVu Sans Condensed", "DejaVu Sans"};
  return {"Liberation Sans", "Arimo", "DejaVu Sans", "FreeSans", "Noto Sans"};
}

// "align=": the message memos take the text alignment.
void AlignMemo(QPlainTextEdit* memo, const std::string& align) {
  // Any value other than "center" or "right" aligns left.
  Qt::Alignment wanted = align == "center"  ? Qt::AlignHCenter
                         : align == "right" ? Qt::AlignRight
                                            : Qt::AlignLeft;
  QTextOption option = memo->document()->defaultTextOption();
  // Leaving an unchanged option alone spares the document a fresh layout on every refresh.
  if (option.alignment() == wanted) return;
  option.setAlignment(wanted);
  memo->document()->setDefaultTextOption(option);
}

void SizeToPicture(PictureView* view) {
  const Bitmap& picture = view->Shown();
  view->resize(picture.Width(), picture.Height());
}

}  // namespace

// Both roles are set because text editors paint Base while other widgets paint Window. Auto-fill
// makes plain widgets paint it at all.
void SetBackground(QWidget* widget, uint32_t colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, WidgetColor(colour));
  palette.setColor(QPalette::Base, WidgetColor(colour));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

// Labels draw in WindowText and editors draw in Text, so both roles are set.
void SetTextColor(QWidget* widget, uint32_t colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, WidgetColor(colour));
  palette.setColor(QPalette::Text, WidgetColor(colour));
  widget->setPalette(palette);
}

// A widget's side: the toolkit would try to back a larger one with memory.
int WidgetSide(int32_t side) { return std::clamp(side, 0, kMaxGameSide); }

void Place(QWidget* widget, const Area& area) {
  // Sizes are clamped to 0..kMaxGameSide, so a negative width becomes 0. Visibility follows the
  // area on each call.
  widget->setGeometry(ClampCoordinate(area.left), ClampCoordinate(area.top), WidgetSide(area.width),
                      WidgetSide(area.height));
  widget->setVisible(area.visible);
}

void ApplyArea(QWidget* widget, const Area& area) {
  Place(widget, area);
  SetBackground(widget, area.color);
  widget->setFont(WidgetFont(area.font));
  SetTextColor(widget, area.font.color);
}

void ApplyCaption(QLabel* label, const Area& area, const std::string& text,
                  const std::string& align) {
  Place(label, area);
  label->setFont(WidgetFont(area.font));
  SetTextColor(label, area.font.color);
  // The label stays transparent so the backdrop, and the caption over its shadow, show through.
  label->setAutoFillBackground(false);
  label->setWordWrap(true);
  Qt::Alignment horizontal = align == "center"  ? Qt::AlignHCenter
                             : align == "right" ? Qt::AlignRight
                                                : Qt::AlignLeft;
  // Text always starts at the top; only the horizontal alignment follows `align`.
  label->setAlignment(horizontal | Qt::AlignTop);
  label->setText(FromCp1252(text));
}

void ApplyInputField(QPlainTextEdit* widget, const InputField& field, uint64_t& shownGeneration) {
  ApplyArea(widget, field.area);
  widget->setFrameShape(field.border ? QFrame::Box : QFrame::NoFrame);
  widget->setLineWrapMode(field.wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  // The text is replaced only when its generation has changed, so a layout refresh never
  // overwrites what the player is typing.
  if (shownGeneration != field.textGeneration) {
    shownGeneration = field.textGeneration;
    widget->setPlainText(FromCp1252(field.text));
    widget->moveCursor(QTextCursor::End);
  }
  if (field.area.visible) widget->raise();
}

QString InstalledFamily(const std::string& name) {
  QString family = FromCp1252(name);
  // An empty name returns empty, which leaves the toolkit's default family.
  if (family.isEmpty() || QFontDatabase::hasFamily(family)) return family;
  // A game names the fonts of its author's machine; a family that is missing here gives way to
  // a similar one that is installed, so that text never shows as boxes.
  for (const QString& standIn : StandIns(family))
    if (QFontDatabase::hasFamily(standIn)) return standIn;
  return QString();
}

QFont WidgetFont(const FontSpec& wanted) {
  QFont font;
  QString family = InstalledFamily(wanted.name);
  if (!family.isEmpty()) font.setFamily(family);
  // Points to pixels in 64 bits: the size is a game's number.
  font.setPixelSize(
      static_cast<int>(std::clamp<int64_t>(int64_t{wanted.size} * 4 / 3, 1, kMaxGameSide)));
  font.setBold(wanted.bold);
  font.setItalic(wanted.italic);
  font.setUnderline(wanted.underline);
  return font;
}

GameView::GameView(MainWindow& window, Display& display, DisplayView& monitor)
    : window_(window), display_(display), monitor_(monitor) {
  // The picture views read the display's bitmaps in place. Setting display_.view is how the
  // display's change notifications reach this object.
  window_.Imp()->SetSource(&display_.backdrop);
  window_.Tela()->SetSource(&display_.tela);
  window_.TelCmd()->SetSource(&display_.telCmd);
  window_.Tela3()->SetSource(&display_.tela3);
  window_.BtFim()->SetSource(&display_.endButton);
  display_.view = this;
}

GameView::~GameView() {
  // The view is unregistered only if it is still the registered one. Clearing the sources keeps
  // the widgets from holding pointers into the display after this object is gone.
  if (display_.view == this) display_.view = nullptr;
  for (PictureView* view : {window_.Imp(), window_.Tela(), window_.TelCmd(), window_.Tela3(),
                            window_.BtFim(), window_.TelAber()})
    view->SetSource(nullptr);
}

void GameView::LayoutChanged() {
  const Layout& l = display_.layout;
  MainWindow& w = window_;
  w.SetClientSize(WidgetSide(l.windowWidth), WidgetSide(l.windowHeight));
  w.Imp()->setGeometry(0, 0, WidgetSide(l.windowWidth), WidgetSide(l.windowHeight));
  // The stored page values are used directly as tab indices.
  w.Abok0()->setCurrentIndex(static_cast<int>(l.windowPage));
  w.setEnabled(l.mainEnabled);

  ApplyArea(w.Abok1(), l.abok1);
  w.Abok1()->setCurrentIndex(static_cast<int>(l.page));
  Place(w.PanTel(), l.panTel);
  w.Tela()->setGeometry(0, 0, WidgetSide(l.panTel.width), WidgetSide(l.panTel.height));
  w.Tela()->setCursor(Qt::ArrowCursor);
  // The shadow and caption labels share the same text and alignment and differ only in their
  // areas.
  ApplyCaption(w.Sombra(), l.sombra, l.captionText, l.captionAlign);
  ApplyCaption(w.Legda(), l.legda, l.captionText, l.captionAlign);

  ApplyArea(w.MsgMd0(), l.msgMd0);
  SetMemoText(w.MsgMd0(), l.msgMd0Text);
  Place(w.BarraTop(), l.barraTop);
  SetBackground(w.BarraTop(), l.barraTop.color);
  w.BarraTop()->setVisible(l.barraTopShown);

  ApplyArea(w.WebB(), l.webB);
  ApplyArea(w.Sbc1(), l.sbc1);
  ApplyArea(w.Sbox2(), l.sbox2);

  ApplyArea(w.Msg(), l.msg);
  SetMemoText(w.Msg(), l.msgText);
  AlignMemo(w.Msg(), display_.textAlign);
  AlignMemo(w.MsgMd0(), display_.textAlign);
  bool horizontal =
      l.msgScrollBars == ScrollBars::kHorizontal || l.msgScrollBars == ScrollBars::kBoth;
  bool vertical = l.msgScrollBars == ScrollBars::kVertical || l.msgScrollBars == ScrollBars::kBoth;
  w.Msg()->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn
                                                   : Qt::ScrollBarAlwaysOff);
  w.Msg()->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // A horizontal scroll bar turns wrapping off, so long lines scroll sideways instead.
  w.Msg()->setLineWrapMode(horizontal ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);

  ApplyArea(w.Input(), l.input);
  // The text is set only when it differs, which keeps the cursor in place while the player types.
  if (w.Input()->text() != FromCp1252(l.inputText)) w.Input()->setText(FromCp1252(l.inputText));
  ApplyInputField(w.InputReg(), l.inputReg, inputRegTextGeneration_);

  ApplyArea(w.Abok2(), l.abok2);
  w.TelCmd()->setGeometry(0, 0, WidgetSide(l.abok2.width), WidgetSide(l.abok2.height));

  Place(w.BtFim(), l.btFim);
  ApplyArea(w.LbFim(), l.lbFim);
  w.LbFim()->setAutoFillBackground(false);
  w.LbFim()->setText(FromCp1252(l.lbFimCaption));
  // adjustSize fits the label to its new caption.
  w.LbFim()->adjustSize();

  ApplyOutline();
  if (textBox_) textBox_->Refresh();
  if (map_) map_->Refresh();
  monitor_.LayoutChanged();
  // The window is shown or hidden only when the flag changes, not on every refresh.
  if (l.mainVisible != mainVisible_) {
    mainVisible_ = l.mainVisible;
    w.setVisible(mainVisible_);
  }
}

void GameView::ApplyOutline() {
  const Layout& l = display_.layout;
  // A rectangular window clears its mask once, on the switch from a shaped outline.
  if (l.rectangular) {
    if (!rectangular_) window_.clearMask();
    rectangular_ = true;
    return;
  }
  // A shaped window rebuilds its mask only when the backdrop's generation has changed since the
  // last build.
  if (!rectangular_ && outlineGeneration_ == display_.backdropGeneration) return;
  rectangular_ = false;
  outlineGeneration_ = display_.backdropGeneration;
  QRegion outline;
  // The mask is the union of the rectangles OutlineOf finds in the backdrop.
  for (const Rect& r : OutlineOf(display_.backdrop))
    outline += QRect(r.left, r.top, r.width, r.height);
  window_.setMask(outline);
}

void GameView::PicturesChanged() {
  SizeToPicture(window_.Tela3());
  // The opening picture is shown only while it holds a bitmap.
  window_.TelAber()->SetSource(display_.opening.IsEmpty() ? nullptr : &display_.opening);
  for (PictureView* view : {window_.Imp(), window_.Tela(), window_.TelCmd(), window_.Tela3(),
                            window_.BtFim(), window_.TelAber()})
    view->update();
  if (textBox_) textBox_->Refresh();
  if (map_) map_->Refresh();
  monitor_.PicturesChanged();
}

void GameView::TextChanged() {
  SetMemoText(window_.Msg(), display_.layout.msgText);
  QPlainTextEdit* memo = window_.MsgMd0();
  const std::string& text = display_.layout.msgMd0Text;
  const std::string& shown = shownMsgMd0_;
  std::string shownFlat = shown;
  std::erase(shownFlat, '\r');
  // The fast path needs three things: some text shown before, new text that extends it, and a
  // widget still showing exactly that text without CRs. Example: shown "Hel" and new "Hell" insert
  // only "l".
  if (!shown.empty() && text.size() > shown.size() && text.compare(0, shown.size(), shown) == 0 &&
      memo->toPlainText() == FromCp1252(shownFlat)) {
    // The typewriter adds a character at a time: only the new ones go in, and the memo is painted
    // at once, since the writer does not let events through between them.
    std::string added = text.substr(shown.size());
    std::erase(added, '\r');
    memo->moveCursor(QTextCursor::End);
    memo->insertPlainText(FromCp1252(added));
    memo->ensureCursorVisible();
    memo->viewport()->repaint();
  } else {
    SetMemoText(memo, text);
  }
  // The raw text, with its CRs, is remembered so the next call can compare prefixes.
  shownMsgMd0_ = text;
}

void GameView::RaiseMainWindow() {
  // An offscreen window has no stacking order to change.
  if (QGuiApplication::platformName() == "offscreen") return;
  window_.raise();
  window_.activateWindow();
}

void GameView::FocusInput() { window_.Input()->setFocus(); }

void GameView::InputTextChanged() {
  QString text = FromCp1252(display_.layout.inputText);
  if (window_.Input()->text() != text) window_.Input()->setText(text);
}

void GameView::FocusInputReg() { window_.InputReg()->setFocus(); }

void GameView::FocusMonitorInput() { monitor_.FocusMonitorInput(); }

void GameView::SetFocus(std::string_view target) {
  // "fnc" and "vsr" raise their pages instead of taking focus, and an unknown target is ignored.
  if (target == "web") {
    window_.WebB()->setFocus();
  } else if (target == "inp") {
    window_.Input()->setFocus();
  } else if (target == "fnc") {
    window_.Abok2()->raise();
  } else if (target == "vsr") {
    window_.Abok1()->raise();
  } else if (target == "msg") {
    window_.MsgMd0()->setFocus();
  }
}

bool GameView::PointerInWindow(int32_t& x, int32_t& y) {
  QPoint at = PointerIn(window_);
  x = at.x();
  y = at.y();
  // The pointer is always reported as inside the window.
  return true;
}

void GameView::ScreenSize(int32_t& width, int32_t& height) {
  // A maximized window fills the screen less the desktop's own panels.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    // Without a primary screen the outputs are left as the caller set them.
    width = screen->availableGeometry().width();
    height = screen->availableGeometry().height();
  }
}

}  // namespace varneth
