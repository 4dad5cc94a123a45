// Keys in the main window: the key bookkeeping, the command input line and the register field,
// with the toolkit's keys turned into virtual-key codes.
#include "present/widgets/key_input.h"

#include <QApplication>
#include <QKeyEvent>

#include "engine/key_names.h"
#include "platform/qt/text_codec.h"
#include "present/input/input.h"
#include "present/screen/display.h"

namespace varneth {
namespace {

// Each entry pairs a toolkit key with a virtual-key code. The table is searched in both
// directions, so a code listed twice (9, 13, 18, 187) maps back to the first toolkit key listed
// with it.
struct KeyCode {
  int qt;
  int32_t virtualKey;
};

// Keys whose codes differ from their characters; letters and digits are their own codes.
constexpr KeyCode kKeyCodes[] = {
    {Qt::Key_Backspace, 8},    {Qt::Key_Tab, 9},
    {Qt::Key_Backtab, 9},      {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},       {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},     {Qt::Key_Alt, 18},
    {Qt::Key_AltGr, 18},       {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},    {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32},       {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},    {Qt::Key_End, 35},
    {Qt::Key_Home, 36},        {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},          {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},        {Qt::Key_Print, 44},
    {Qt::Key_Insert, 45},      {Qt::Key_Delete, 46},
    {Qt::Key_Meta, 91},        {Qt::Key_Menu, 93},
    {Qt::Key_Asterisk, 106},   {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145}, {Qt::Key_Semicolon, 186},
    {Qt::Key_Equal, 187},      {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},      {Qt::Key_Minus, 189},
    {Qt::Key_Period, 190},     {Qt::Key_Slash, 191},
    {Qt::Key_QuoteLeft, 192},  {Qt::Key_BracketLeft, 219},
    {Qt::Key_Backslash, 220},  {Qt::Key_BracketRight, 221},
    {Qt::Key_Apostrophe, 222},
};

}  // namespace

// Toolkit codes for letters and digits equal their capital ASCII codes, so those are returned
// unchanged. F1 to F24 are numbered consecutively, so they are counted from 112: for example,
// Key_F5 gives 112 + 4 = 116.
int32_t VirtualKeyOf(int qtKey) {
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
    return qtKey;
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
  for (const KeyCode& k : kKeyCodes)
    if (k.qt == qtKey) return k.virtualKey;
  return 0;
}

// A one-character name is folded to capitals ('a' 97 becomes 'A' 65) and is its own key. Any other
// name is matched against every code's KeyName. The first toolkit key with that code wins, and F1
// to F12 are computed. A name whose code has neither keeps the search going and ends in 0.
int QtKeyOfName(std::string_view name) {
  if (name.size() == 1) {
    char c = name[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
  }
  for (int32_t code = 1; code < 256; ++code) {
    // Single letters were settled above, so letter codes are skipped.
    if (code >= 'A' && code <= 'Z') continue;
    if (KeyName(code) != name) continue;
    for (const KeyCode& k : kKeyCodes)
      if (k.virtualKey == code) return k.qt;
    if (code >= 112 && code <= 123) return Qt::Key_F1 + (code - 112);
  }
  return 0;
}

int QtKeyOfCharacter(QChar c) {
  // Only ASCII letters and digits count: 'q' gives Key_Q, while a non-ASCII letter gives 0.
  if (c.unicode() < 128 && c.isLetterOrNumber()) return c.toUpper().unicode();
  if (c == QLatin1Char(' ')) return Qt::Key_Space;
  return 0;
}

QString TypedText(QChar c, bool upperCase) {
  if (!c.isPrint()) return {};
  return upperCase && c.isLetter() ? QString(c.toUpper()) : QString(c);
}

KeyInput::KeyInput(MainWindow& window, Interpreter& in) : window_(window), in_(in) {
  // Filtering on the application object lets this see key events for every object before delivery.
  // The destructor removes the filter again.
  qApp->installEventFilter(this);
}

KeyInput::~KeyInput() { qApp->removeEventFilter(this); }

bool KeyInput::eventFilter(QObject* watched, QEvent* event) {
  QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != &window_) return false;
  // While input is stopped, keys in the main window are swallowed.
  if (MainInputStopped(in_)) return true;
  auto* key = static_cast<QKeyEvent*>(event);
  // A key that is not accepted travels on to the parents; its bookkeeping is done once, for the
  // widget it was sent to. The next key may come in an event at the same address (the toolkit
  // makes them on the stack): the second key of Alt+Enter, sent to the same widget as the Alt,
  // is a key of its own.
  bool passedOn = event == lastEvent_ && type == lastType_ && key->key() == lastKey_ &&
                  lastReceiver_ && widget != lastReceiver_ && widget->isAncestorOf(lastReceiver_);
  lastEvent_ = event;
  lastType_ = type;
  lastKey_ = key->key();
  // The receiver is kept while an event is passed on, so each ancestor is compared with the widget
  // the key was first sent to.
  if (!passedOn) lastReceiver_ = widget;
  // Auto-repeats skip the bookkeeping, so a held key gives one down and one up.
  if (!passedOn && !key->isAutoRepeat()) {
    if (type == QEvent::KeyPress) {
      // When the game takes a press, the widget never receives it.
      if (KeyWentDown(in_, VirtualKeyOf(key->key()))) return true;
    } else {
      KeyWentUp(in_, VirtualKeyOf(key->key()));
    }
  }
  // A copy passed on to a parent is not this widget, so it falls through unhandled.
  if (watched == window_.Input()) return InputLine(event);
  if (watched == window_.InputReg()) return RegisterField(event);
  return false;
}

bool KeyInput::InputLine(QEvent* event) {
  auto* key = static_cast<QKeyEvent*>(event);
  bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  if (event->type() == QEvent::KeyPress) {
    InputLineKeyPressed(in_);
    // Letters appear in capitals; Enter is never inserted.
    QString text = key->text();
    // A lowercase letter without Ctrl or Alt is inserted as a capital and consumed ("a" inserts
    // "A"). Ctrl+A therefore still reaches the line edit's shortcuts.
    if (!text.isEmpty() && text.at(0).isLetter() && text != text.toUpper() &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      window_.Input()->insert(text.toUpper());
      return true;
    }
    return enter;
  }
  // Auto-repeat presses were counted above, but their releases are ignored.
  if (key->isAutoRepeat()) return false;
  Display& d = DisplayOf(in_);
  // The line's text is copied before the release handler runs, so the handler sees the text as
  // this key left it.
  d.layout.inputText = ToCp1252(window_.Input()->text());
  InputLineKeyReleased(in_, VirtualKeyOf(key->key()));
  return enter;
}

void KeyInput::TypeText(const QString& text) {
  QString typed;
  for (QChar c : text) {
    int32_t key = VirtualKeyOf(QtKeyOfCharacter(c));
    // A character whose press the game takes is not typed, but its release is still sent.
    if (!KeyWentDown(in_, key)) {
      InputLineKeyPressed(in_);
      typed += TypedText(c, true);
    }
    KeyWentUp(in_, key);
  }
  window_.Input()->insert(typed);
  DisplayOf(in_).layout.inputText = ToCp1252(window_.Input()->text());
}

bool KeyInput::RegisterField(QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  QPlainTextEdit* field = window_.InputReg();
  bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  if (enter) {
    bool ctrl = key->modifiers() & Qt::ControlModifier;
    // If the game declines Enter, a newline is inserted by hand. Enter is consumed either way, so
    // the field never acts on it itself.
    if (RegisterFieldEnter(in_, ToCp1252(field->toPlainText()), ctrl)) return true;
    field->insertPlainText(QStringLiteral("\n"));
    return true;
  }
  QString text = key->text();
  // Unlike the command line, letters are raised only when UpperCaseInput is set, and modifiers are
  // not checked.
  if (InputOf(in_).UpperCaseInput && !text.isEmpty() && text.at(0).isLetter() &&
      text != text.toUpper()) {
    field->insertPlainText(text.toUpper());
    return true;
  }
  return false;
}

}  // namespace varneth
