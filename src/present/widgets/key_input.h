// Keys in the main window: the key bookkeeping, the command input line and the register field,
// with the toolkit's keys turned into virtual-key codes.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <string_view>

#include "engine/interpreter.h"
#include "present/widgets/main_window.h"

namespace varneth {

// The virtual-key code of a toolkit key; 0 for a key the games cannot tell.
int32_t VirtualKeyOf(int qtKey);
// The toolkit key of a key name as scripts know it ("Enter", "F12", "A", ...); 0 for none.
int QtKeyOfName(std::string_view name);
// The toolkit key that types a character: letters and digits of the ASCII range are their own
// keys, the blank is the space bar, and every other character comes from a key the games cannot
// tell (0).
int QtKeyOfCharacter(QChar c);
// The text that a line edit takes from a typed character: nothing for a character it does not
// print, letters in capitals when `upperCase`.
QString TypedText(QChar c, bool upperCase);

// Sees every key event of the application before the widgets do, and acts on those of the main
// window.
class KeyInput : public QObject {
 public:
  KeyInput(MainWindow& window, Interpreter& in);
  ~KeyInput() override;

  // Types a text into the command line as if each character were a key pressed and released
  // there: the game sees every key (its code and its click), but the line takes the text in one
  // insertion, since a line edit lays its whole text out again after each. Only for characters,
  // whose keys act on nothing but the line.
  void TypeText(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool InputLine(QEvent* event);
  bool RegisterField(QEvent* event);

  MainWindow& window_;
  Interpreter& in_;
  // The last key event seen. Qt builds events on the stack, so a release often has its press's
  // address: only the same address with the same type is the same event passed on.
  const QEvent* lastEvent_ = nullptr;
  QEvent::Type lastType_ = QEvent::None;
  QPointer<QWidget> lastReceiver_;
  int lastKey_ = 0;
};

}  // namespace varneth
