// The player's own menu and keys, and its preferences, around a small game in an offscreen window.
#include "player/widgets/player_menu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include "player/widgets/player.h"
#include "player/widgets/program_memory.h"
#include "player_fixture.h"

namespace varneth {
namespace {

TEST(PlayerPreferencesTest, KeepsUserAndPerGameValuesApart) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("varneth.conf"));
  {
    // The inner scope destroys these preferences and their QSettings, so the values reach the file
    // before the second instance reads it back.
    PlayerPreferences prefs(std::make_unique<QSettings>(file, QSettings::IniFormat));
    prefs.SetUser(QStringLiteral("speech"), true);
    prefs.SetGame(QStringLiteral("/jogos/um/"));
    prefs.SetGame(QStringLiteral("scale"), QStringLiteral("smooth"));
    prefs.SetGame(QStringLiteral("/jogos/dois/"));
    // Switching to another game hides the first game's value instead of inheriting it.
    EXPECT_FALSE(prefs.Game(QStringLiteral("scale")).isValid());
    prefs.SetGame(QStringLiteral("scale"), QStringLiteral("whole"));
  }
  // Read back from the file, as the next start of the player does.
  PlayerPreferences prefs(std::make_unique<QSettings>(file, QSettings::IniFormat));
  EXPECT_TRUE(prefs.User(QStringLiteral("speech")).toBool());
  prefs.SetGame(QStringLiteral("/jogos/um/"));
  EXPECT_EQ(prefs.Game(QStringLiteral("scale")).toString(), QStringLiteral("smooth"));
  prefs.SetGame(QStringLiteral("/jogos/dois/"));
  EXPECT_EQ(prefs.Game(QStringLiteral("scale")).toString(), QStringLiteral("whole"));
}

TEST(PlayerPreferencesTest, ProgramsAllowedAlwaysAreKeptPerGame) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("varneth.conf"));
  // The non-ASCII byte must survive the trip through the settings file.
  const std::string program = "run /jogos/um/ferramenta \xE7";  // any byte of a game's name
  {
    PlayerPreferences prefs(std::make_unique<QSettings>(file, QSettings::IniFormat));
    PreferencesConsentMemory memory(prefs);
    prefs.SetGame(QStringLiteral("/jogos/um/"));
    memory.AllowAlways(program);
    // Allowing the same program twice is harmless: it is still allowed after the reload.
    memory.AllowAlways(program);
    memory.AllowAlways("open manual.pdf");
    prefs.SetGame(QStringLiteral("/jogos/dois/"));
    // Consent given under one game's folder does not carry over to another.
    EXPECT_FALSE(memory.AlwaysAllowed(program));
  }
  PlayerPreferences prefs(std::make_unique<QSettings>(file, QSettings::IniFormat));
  PreferencesConsentMemory memory(prefs);
  prefs.SetGame(QStringLiteral("/jogos/um/"));
  EXPECT_TRUE(memory.AlwaysAllowed(program));
  EXPECT_TRUE(memory.AlwaysAllowed("open manual.pdf"));
  // Only the exact text allowed matches; a different verb on the same file is refused.
  EXPECT_FALSE(memory.AlwaysAllowed("run manual.pdf"));
}

class PlayerMenuTest : public testing::PlayerTest {
 protected:
  // Every test in this fixture starts on a copy of the beach game, already past "start".
  PlayerMenuTest() { StartCopyOf(VARNETH_BEACH_FIXTURE, "jogo"); }
};

TEST_F(PlayerMenuTest, AnEntrysKeyRunsAfterTheGameHasHadTheKey) {
  MainWindow& window = player_.Main();
  QString messageSeen;
  int runs = 0;
  // The callback records the message box text as it runs, which shows whether the game's handling
  // of F1 came first.
  player_.Menu().Add(QStringLiteral("Teste"), {QKeySequence(Qt::Key_F1)}, [&](bool) {
    ++runs;
    messageSeen = window.Msg()->toPlainText();
  });
  window.Input()->setFocus();
  // F1 is also the game's: it types the inventory command and runs it.
  QTest::keyClick(window.Input(), Qt::Key_F1);
  // The game's run finishes here; the menu entry's callback is delivered only by the event
  // processing after it.
  loop_.Run(-1);
  QApplication::processEvents();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(messageSeen.startsWith(QString::fromUtf8("Voc\u00ea n\u00e3o carrega nada.")))
      << messageSeen.toStdString();
  // Keys that are no entry's, and a held key's repeats, run nothing.
  QTest::keyClick(window.Input(), Qt::Key_F2);
  // The last argument marks this press as an auto-repeat.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(window.Input(), &repeat);
  QApplication::processEvents();
  EXPECT_EQ(runs, 1);
}

TEST_F(PlayerMenuTest, CtrlMOpensTheMenuAndTheGameStillSeesTheKey) {
  MainWindow& window = player_.Main();
  player_.Menu().Add(QStringLiteral("Teste"), {}, [](bool) {});
  window.Input()->setFocus();
  QTest::keyPress(window.Input(), Qt::Key_M, Qt::ControlModifier);
  // The game records the key on the press itself, before the menu opens.
  EXPECT_NE(player_.Game().LastKeyDown, 0);
  QApplication::processEvents();
  // The menu opens only once queued events are processed.
  EXPECT_TRUE(player_.Menu().Menu().isVisible());
  // Hiding the popup lets the release reach the input field rather than the open menu.
  player_.Menu().Menu().hide();
  QTest::keyRelease(window.Input(), Qt::Key_M, Qt::ControlModifier);
}

}  // namespace
}  // namespace varneth
