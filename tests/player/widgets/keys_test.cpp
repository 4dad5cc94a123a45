// Keys through the player's window, offscreen: toolkit keys and their names, typed commands and
// the arrow keys in a small game, the register input field, and "stop" waiting for a key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyleHints>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "engine/key_names.h"
#include "platform/qt/text_codec.h"
#include "player/widgets/player.h"
#include "player_fixture.h"
#include "present/widgets/caret_rest.h"
#include "present/widgets/key_input.h"
#include "support/game_fixture.h"

namespace varneth {
namespace {

TEST(KeyCodeTest, ToolkitKeysBecomeVirtualKeysWithTheirNames) {
  struct Case {
    int qt;
    int32_t code;
    const char* name;
  } cases[] = {
      {Qt::Key_Backspace, 8, "Back"}, {Qt::Key_Tab, 9, "Tab"},
      {Qt::Key_Return, 13, "Enter"},  {Qt::Key_Enter, 13, "Enter"},
      {Qt::Key_Shift, 16, "Shift"},   {Qt::Key_Control, 17, "Ctrl"},
      {Qt::Key_Alt, 18, "Alt"},       {Qt::Key_CapsLock, 20, "Caps"},
      {Qt::Key_Escape, 27, "Esc"},    {Qt::Key_Space, 32, "Space"},
      {Qt::Key_PageUp, 33, "PgUp"},   {Qt::Key_PageDown, 34, "PgDw"},
      {Qt::Key_End, 35, "End"},       {Qt::Key_Home, 36, "Home"},
      {Qt::Key_Left, 37, "Left"},     {Qt::Key_Up, 38, "Up"},
      {Qt::Key_Right, 39, "Right"},   {Qt::Key_Down, 40, "Down"},
      {Qt::Key_Insert, 45, "Ins"},    {Qt::Key_Delete, 46, "Del"},
      {Qt::Key_F1, 112, "F1"},        {Qt::Key_F10, 121, "F10"},
      {Qt::Key_F12, 123, "F12"},      {Qt::Key_A, 65, "A"},
      {Qt::Key_Z, 90, "Z"},           {Qt::Key_0, 48, "0"},
      {Qt::Key_9, 57, "9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VirtualKeyOf(c.qt), c.code) << c.name;
    EXPECT_EQ(KeyName(c.code), c.name);
  }
  // Names lead back to keys that give the same names; unknown names and keys give nothing.
  for (const char* name : {"Enter", "Back", "PgDw", "Up", "F1", "F12", "A", "7", "Space", "Esc"})
    EXPECT_EQ(KeyName(VirtualKeyOf(QtKeyOfName(name))), name);
  EXPECT_EQ(QtKeyOfName("a"), Qt::Key_A);
  EXPECT_EQ(QtKeyOfName("Nada"), 0);
  EXPECT_EQ(QtKeyOfName(""), 0);
  EXPECT_EQ(VirtualKeyOf(Qt::Key_VolumeUp), 0);
}

TEST(CaretRestTest, CaretsStopBlinkingWhenNobodyTypesAndBlinkAgainAtTheNextKey) {
  QStyleHints* hints = QGuiApplication::styleHints();
  const int blinking = hints->cursorFlashTime();
  ASSERT_GT(blinking, 0);
  QLineEdit line;
  {
    CaretRest rest(20);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rest.Resting(); }, 2000));
    EXPECT_EQ(hints->cursorFlashTime(), 0) << "the caret stays drawn, without a timer";
    QTest::keyClick(&line, Qt::Key_A);
    EXPECT_FALSE(rest.Resting());
    EXPECT_EQ(hints->cursorFlashTime(), blinking);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rest.Resting(); }, 2000)) << "and rests again";
  }
  EXPECT_EQ(hints->cursorFlashTime(), blinking) << "the desktop's setting comes back at the end";
}

class DemoKeysTest : public testing::PlayerTest {
 protected:
  DemoKeysTest() { StartCopyOf(VARNETH_BEACH_FIXTURE, "jogo"); }

  void WriteScript(const std::string& name, const std::string& text) { Write(name + ".scp", text); }
  // Types UTF-8 text, each character as its own key, and presses Enter.
  void Type(const char* text) {
    QLineEdit* line = player_.Main().Input();
    for (QChar c : QString::fromUtf8(text)) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(line, &press);
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(line, &release);
    }
    QTest::keyClick(line, Qt::Key_Return);
    loop_.Run(-1);
  }
};

TEST_F(DemoKeysTest, TypedCommandsAndArrowKeysWalkThroughTheDemo) {
  MainWindow& window = player_.Main();
  ASSERT_TRUE(window.Input()->isVisible());
  QTest::keyClicks(window.Input(), "norte");
  EXPECT_EQ(window.Input()->text(), "NORTE");  // letters show in capitals as they are typed
  QTest::keyClick(window.Input(), Qt::Key_Return);
  loop_.Run(-1);
  EXPECT_EQ(player_.Game().CurrentLocation, "farol");
  EXPECT_EQ(window.Input()->text(), "");
  QTest::keyClick(window.Input(), Qt::Key_Down);
  loop_.Run(-1);
  EXPECT_EQ(player_.Game().CurrentLocation, "praia");
  // A phrase with an accented letter finds the dictionary's capital.
  // The inventory's message comes above the place, which is drawn again.
  const QString nothing = QString::fromUtf8("Voc\u00ea n\u00e3o carrega nada.");
  Type("invent\xC3\xA1rio");
  EXPECT_TRUE(window.Msg()->toPlainText().startsWith(nothing));
  EXPECT_EQ(player_.Game().CurrentScript, "praia");
  // A phrase the dictionary does not know: the message of line 73, and nobody moves.
  Type("voar");
  EXPECT_TRUE(window.Msg()->toPlainText().startsWith(QString::fromUtf8("N\u00e3o entendi")));
  EXPECT_EQ(player_.Game().CurrentLocation, "praia");
  // F1 types line 76 and runs it.
  QTest::keyClick(window.Input(), Qt::Key_F1);
  loop_.Run(-1);
  EXPECT_TRUE(window.Msg()->toPlainText().startsWith(nothing));
  EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(DemoKeysTest, ATextTypedAtOnceReachesTheLineAsKeysWould) {
  // The tool's typing: the line gets what key after key would give it, capitals included, and the
  // game sees each key go down and up.
  QLineEdit* line = player_.Main().Input();
  const QString text = QString::fromUtf8("invent\u00e1rio, 2 x!\t");
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, QtKeyOfCharacter(c), Qt::NoModifier, QString(c));
    QApplication::sendEvent(line, &press);
    QKeyEvent release(QEvent::KeyRelease, QtKeyOfCharacter(c), Qt::NoModifier, QString(c));
    QApplication::sendEvent(line, &release);
  }
  const QString byKeys = line->text();
  EXPECT_EQ(byKeys, QString::fromUtf8("INVENT\u00c1RIO, 2 X!"));
  line->clear();
  player_.Keys().TypeText(text);
  EXPECT_EQ(line->text(), byKeys);
  EXPECT_EQ(player_.Game().LastKeyDown, 0);
  EXPECT_EQ(player_.Screen().layout.inputText, ToCp1252(byKeys)) << "the game reads the line";
}

TEST_F(DemoKeysTest, TheRegisterFieldTakesItsValueOnEnter) {
  WriteScript("nome", "inptdef= ,FFFFFF,000000,12,1,,up\r\ninput 30,100,50,200,30,saudar\r\n");
  WriteScript("saudar", "reg= 31,ok\r\n");
  player_.Interp().RunScript("nome", -1);
  loop_.Run(-1);
  QPlainTextEdit* field = player_.Main().InputReg();
  ASSERT_TRUE(field->isVisible());
  EXPECT_EQ(field->geometry(), QRect(100, 50, 200, 30));
  // The end of the run that opened the field leaves the keys in it.
  EXPECT_EQ(player_.Main().focusWidget(), field);
  QTest::keyClicks(field, "ana");
  QTest::keyClick(field, Qt::Key_Return);
  loop_.Run(-1);
  EXPECT_EQ(player_.Game().Registers[30], "ANA");
  EXPECT_EQ(player_.Game().Registers[31], "ok");
  EXPECT_FALSE(field->isVisible());
}

TEST_F(DemoKeysTest, StopWaitsForAKeyPressedInTheWindow) {
  WriteScript("espera", "stop 9\r\nreg= 10,depois\r\n");
  MainWindow& window = player_.Main();
  GameState& game = player_.Game();
  // Held down, or tapped: pressed and released within one pass of the loop, before the wait
  // looks again.
  for (bool tapped : {false, true}) {
    SCOPED_TRACE(tapped ? "tapped" : "held");
    game.Registers[9].clear();
    game.Registers[10].clear();
    const int64_t start = loop_.NowMs();
    loop_.PostAt(start + 500, [&] {
      QTest::keyPress(&window, Qt::Key_F12);
      if (tapped) QTest::keyRelease(&window, Qt::Key_F12);
    });
    player_.Interp().RunScript("espera", -1);
    EXPECT_EQ(game.Registers[9], "F12");
    EXPECT_EQ(game.Registers[10], "depois");
    EXPECT_GE(loop_.NowMs(), start + 500);
    if (!tapped) QTest::keyRelease(&window, Qt::Key_F12);
    EXPECT_EQ(game.LastKeyDown, 0);
  }
}

}  // namespace
}  // namespace varneth
