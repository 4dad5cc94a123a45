// "visible= stop" in the player's window, offscreen: clicks on links, typed commands and keys all
// stop reaching the game until "visible= cont".
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "player/widgets/player.h"
#include "player_fixture.h"
#include "present/input/input.h"

namespace varneth {
namespace {

using testing::Click;

class InputStopTest : public testing::PlayerTest {
 protected:
  InputStopTest() {
    Write("jogo.ini",
          testing::SettingsFile({{5, "250"}, {11, "900"}, {12, "420"}, {26, "1"}, {44, "*"}}));
    Write("jogo.rgs", "\r\n\r\n\r\n\r\n");
    Write("jogo.obz", "");
    Write("jogo.obx", "");
    Write("start.scp", "linktel= Ir,ir,10,10\r\nvisible= stop\r\n");
    Write("ir.scp", "reg= 1,foi\r\nlinktel= Ir,ir,10,10\r\n");
    Write("cont.scp", "linktel= Ir,ir,10,10\r\nvisible= cont\r\n");
    StartGame("jogo");
  }

  // The link, a typed command and a key, each through the window's own events; `key` says
  // whether the key reached the game.
  void Act(bool& key) {
    MainWindow& window = player_.Main();
    Click(window.Tela(), QPoint(12, 12));
    loop_.Run(-1);
    QTest::keyClicks(window.Input(), "norte");
    QTest::keyClick(window.Input(), Qt::Key_Return);
    loop_.Run(-1);
    QTest::keyPress(&window, Qt::Key_F12);
    key = player_.Game().LastKeyDown != 0;
    QTest::keyRelease(&window, Qt::Key_F12);
  }
};

TEST_F(InputStopTest, NothingReachesTheGameUntilCont) {
  GameState& game = player_.Game();
  bool key = true;
  Act(key);
  EXPECT_EQ(game.Registers[1], "") << "the link did not run";
  EXPECT_EQ(InputOf(player_.Interp()).LastCommand, "") << "nothing was typed";
  EXPECT_EQ(player_.Main().Input()->text(), "");
  EXPECT_FALSE(key) << "\"inkey\" sees no key";

  player_.Interp().RunScript("cont", -1);
  loop_.Run(-1);
  Act(key);
  EXPECT_EQ(game.Registers[1], "foi");
  EXPECT_EQ(InputOf(player_.Interp()).LastCommand, "NORTE");
  EXPECT_TRUE(key);
}

}  // namespace
}  // namespace varneth
