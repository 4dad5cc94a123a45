// The Monitor window TForm10 of model "4": a borderless window shown maximized, the canvas
// enlarged in its middle and two bars filling the rest.
#include "windows/widgets/monitor_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <algorithm>
#include <array>

#include "platform/qt/text_codec.h"
#include "present/clicks/surface_clicks.h"
#include "present/input/input.h"
#include "present/widgets/game_view.h"
#include "present/widgets/key_input.h"
#include "present/widgets/surface_input.h"
#include "windows/monitor.h"

namespace varneth {
namespace {

// Sets the object name and hands the widget back, so a child can be made and named in one
// expression.
template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

// Both the main keyboard's Return and the keypad's Enter count as Enter.
bool IsEnter(const QKeyEvent* key) {
  return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

}  // namespace

// The window shares the MonitorState that MonitorOf(in) holds, and the picture view draws straight
// from its picture, so the destructor detaches that source again.
MonitorWindow::MonitorWindow(Interpreter& in, Display& display)
    : QWidget(nullptr, Qt::FramelessWindowHint),
      in_(in),
      display_(display),
      monitorState_(MonitorOf(in)) {
  setObjectName("TForm10");
  setWindowTitle("Monitor");
  resize(729, 468);
  shpTop_ = Named(new QWidget(this), "ShpTop");
  shpBot_ = Named(new QWidget(this), "ShpBot");
  panMon_ = Named(new QWidget(this), "PanMon");
  monitor_ = Named(new PictureView(panMon_), "Monitor");
  monitor_->SetSource(&monitorState_.picture);
  // Tracking lets moves with no button held reach eventFilter, which sets the pointer's cursor on
  // each move.
  monitor_->setMouseTracking(true);
  sombra_ = Named(new QLabel(panMon_), "Sombra");
  legda_ = Named(new QLabel(panMon_), "Legda");
  textBox_ = std::make_unique<TextBoxView>(panMon_, in, BoxWindow::kMonitor);
  inpt4_ = Named(new QPlainTextEdit(panMon_), "Inpt4");
  inpt4_->hide();
  inpt4_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  inpt4_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The canvas and both caption labels send their events through eventFilter first, which is how
  // their clicks reach the game.
  for (QWidget* w : {static_cast<QWidget*>(monitor_), static_cast<QWidget*>(sombra_),
                     static_cast<QWidget*>(legda_)})
    w->installEventFilter(this);
  // The window sees every key before its controls.
  qApp->installEventFilter(this);
}

MonitorWindow::~MonitorWindow() {
  qApp->removeEventFilter(this);
  // Leaves the picture view without a source while the state it pointed at may still outlive the
  // window.
  monitor_->SetSource(nullptr);
}

void MonitorWindow::LayoutChanged() {
  const Layout& l = display_.layout;
  const MonitorState& m = monitorState_;
  SetBackground(this, m.windowColor);
  panMon_->setGeometry(m.left, m.top, m.width, m.height);
  SetBackground(panMon_, m.windowColor);
  monitor_->setGeometry(0, 0, m.width, m.height);
  PlaceBars();
  ApplyCaption(sombra_, m.sombra, m.captionText, m.captionAlign);
  ApplyCaption(legda_, m.legda, m.captionText, m.captionAlign);
  // A caption label shows only when its own flag is set and there is text, so an empty caption
  // hides both labels.
  sombra_->setVisible(m.sombra.visible && !m.captionText.empty());
  legda_->setVisible(m.legda.visible && !m.captionText.empty());

  textBox_->Refresh();
  ApplyInputField(inpt4_, m.input, inputTextGeneration_);

  // The window is shown or hidden only when the flag changes, so later layout changes do not
  // maximize it again.
  if (l.monitorVisible != shown_) {
    shown_ = l.monitorVisible;
    if (shown_) {
      // Without a window manager a maximized window keeps its size: it is given the screen's.
      if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
      showMaximized();
    } else {
      hide();
    }
  }
}

void MonitorWindow::PlaceBars() {
  const MonitorState& m = monitorState_;
  std::array<Rect, 2> bars = MonitorBars(m);
  QWidget* widgets[] = {shpTop_, shpBot_};
  for (size_t i = 0; i < bars.size(); ++i) {
    const Rect& r = bars[i];
    // A negative bar size becomes zero: a width of -5 gives an empty bar rather than a negative
    // geometry.
    widgets[i]->setGeometry(r.left, r.top, std::max(r.width, 0), std::max(r.height, 0));
    SetBackground(widgets[i], m.barColor);
  }
}

void MonitorWindow::closeEvent(QCloseEvent* event) {
  // Hidden, the Monitor would leave a program with no window: the shutdown runs from the event
  // loop's end instead, and the model switch alone hides the window.
  event->ignore();
  if (onCloseRequested) onCloseRequested();
}

void MonitorWindow::PicturesChanged() {
  monitor_->update();
  textBox_->Refresh();
}

void MonitorWindow::FocusMonitorInput() {
  activateWindow();
  inpt4_->setFocus();
}

bool MonitorWindow::eventFilter(QObject* watched, QEvent* event) {
  QEvent::Type type = event->type();
  if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // The application-wide filter also sees keys meant for other top-level windows; those are let
    // through untouched.
    if (!widget || widget->window() != this) return false;
    return Key(widget, event);
  }
  // Every event on the canvas goes to Mouse, which takes only moves, presses and releases.
  if (watched == monitor_) return Mouse(watched, event);
  if ((watched == legda_ || watched == sombra_) && type == QEvent::MouseButtonPress) {
    CaptionPressed(in_);
    return true;
  }
  return false;
}

// Each move, press and release first reports the point, so the game knows which spot is under the
// pointer before a press or release acts on it. All three are consumed, so the picture view never
// sees them.
bool MonitorWindow::Mouse(QObject* /*watched*/, QEvent* event) {
  QEvent::Type type = event->type();
  if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
      type != QEvent::MouseButtonRelease)
    return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  QPoint at = mouse->position().toPoint();
  int32_t cursor = MonitorPointerMoved(in_, at.x(), at.y());
  if (type == QEvent::MouseMove)
    monitor_->setCursor(CursorOfNumber(cursor));
  else if (type == QEvent::MouseButtonPress)
    MonitorPointerPressed(in_, at.x(), at.y());
  else
    MonitorPointerReleased(in_, at.x(), at.y());
  return true;
}

void MonitorWindow::TypeText(const QString& text) {
  QString typed;
  for (QChar c : text) {
    // A key that the game takes does not type its character, but its release is always reported.
    if (!MonitorKeyWentDown(in_, VirtualKeyOf(QtKeyOfCharacter(c))))
      typed += TypedText(c, InputOf(in_).UpperCaseInput);
    MonitorKeyWentUp(in_);
  }
  // The text goes in with one insertion, since the field lays its whole text out again after each
  // insertion.
  inpt4_->insertPlainText(typed);
}

bool MonitorWindow::Key(QWidget* widget, QEvent* event) {
  auto* key = static_cast<QKeyEvent*>(event);
  // A key that is not accepted travels on to the parents; it counts once, for the widget it was
  // sent to.
  bool passedOn = event == lastEvent_ && lastReceiver_ && widget != lastReceiver_ &&
                  widget->isAncestorOf(lastReceiver_);
  lastEvent_ = event;
  if (passedOn) return false;
  lastReceiver_ = widget;
  bool inField = widget == inpt4_ && inpt4_->isVisible();
  bool press = event->type() == QEvent::KeyPress;
  // Auto-repeated presses and releases are not reported to the game.
  if (!key->isAutoRepeat()) {
    if (press) {
      // Enter in the field confirms the field; anywhere else it is the window's.
      if (!(inField && IsEnter(key)) && MonitorKeyWentDown(in_, VirtualKeyOf(key->key())))
        return true;
      // Enter in the field skips the game's key handling but is still recorded as the last key
      // down and pressed.
      if (inField && IsEnter(key))
        in_.game.LastKeyDown = in_.game.LastKeyPressed = VirtualKeyOf(key->key());
    } else {
      MonitorKeyWentUp(in_);
    }
  }
  // Keys outside the field go on to their widget.
  if (!inField) return false;
  std::string text = ToCp1252(inpt4_->toPlainText());
  if (IsEnter(key)) {
    // Repeated Enter is swallowed, so the field never gets a line break.
    if (key->isAutoRepeat()) return true;
    if (press)
      MonitorFieldEnterPressed(in_, text);
    else
      MonitorFieldEnterReleased(in_, text);
    return true;
  }
  QString typed = key->text();
  // With upper-case input, a lower-case letter is typed in upper case and the original key is
  // dropped: "a" becomes "A".
  if (press && InputOf(in_).UpperCaseInput && !typed.isEmpty() && typed.at(0).isLetter() &&
      typed != typed.toUpper()) {
    inpt4_->insertPlainText(typed.toUpper());
    return true;
  }
  return false;
}

}  // namespace varneth
