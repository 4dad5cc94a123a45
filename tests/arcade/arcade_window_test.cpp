// The arcade window in the player, offscreen: shown over the main window by "zonplay=", its
// picture, a click on an area.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include "player/widgets/fullscreen.h"
#include "player/widgets/player.h"
#include "player/widgets/screen_image.h"
#include "player_fixture.h"

namespace varneth {
namespace {

using testing::Click;

class ArcadeWindowTest : public testing::PlayerTest {
 protected:
  ArcadeWindowTest() {
    Write("jogo.ini", testing::SettingsFile({{5, "250"}, {11, "900"}, {12, "420"}, {26, "1"}}));
    Write("jogo.rgs", "\r\n\r\n\r\n\r\n");
    Write("jogo.obz", "");
    Write("jogo.obx", "");
    Write("arc.scp",
          "clearbuf FF0000\r\nshape= clique,10,10,50,20,ganhou\r\ninput= 0,200,10,100,20\r\n"
          "reg= 1,corre\r\n");
    Write("ganhou.scp", "reg= 2,ganhou\r\nclearbuf 00FF00\r\n");
    Write("start.scp", "zonplay= arc,30,40,300,200\r\nreg= 3,depois\r\n");
    StartGame("jogo");
  }
};

TEST_F(ArcadeWindowTest, ShowsItsPictureOverTheMainWindowAndAnswersClicks) {
  GameState& game = player_.Game();
  ArcadeWindow& arcade = player_.ArcadeView();
  EXPECT_EQ(game.Registers[1], "corre");
  EXPECT_EQ(game.Registers[3], "depois");
  ASSERT_TRUE(arcade.isVisible());
  EXPECT_TRUE(arcade.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(arcade.pos(), player_.Main().pos() + QPoint(30, 40));
  EXPECT_EQ(arcade.size(), QSize(300, 200));
  // The run left its input box open for register 0.
  EXPECT_TRUE(arcade.InputReg()->isVisible());
  QApplication::processEvents();
  EXPECT_EQ(arcade.Tela()->grab().toImage().pixel(150, 150) | 0xFF000000, 0xFFFF0000);
  // The whole screen that the tool saves shows it too, above the main window.
  const QPoint middle = arcade.pos() + QPoint(150, 150) -
                        QGuiApplication::primaryScreen()->virtualGeometry().topLeft();
  EXPECT_EQ(ScreenImage(player_).pixel(middle) | 0xFF000000, 0xFFFF0000);

  Click(arcade.Tela(), QPoint(20, 15));
  EXPECT_EQ(game.Registers[2], "ganhou");
  QApplication::processEvents();
  EXPECT_EQ(arcade.Tela()->grab().toImage().pixel(150, 150) | 0xFF000000, 0xFF00FF00);

  // Every run hides the input box.
  EXPECT_FALSE(arcade.InputReg()->isVisible());
}

TEST_F(ArcadeWindowTest, EnterInTheInputBoxStoresTheTextAndClosesTheBox) {
  ArcadeWindow& arcade = player_.ArcadeView();
  ASSERT_TRUE(arcade.InputReg()->isVisible());
  QTest::keyClicks(arcade.InputReg(), QStringLiteral("vela"));
  QTest::keyClick(arcade.InputReg(), Qt::Key_Return);
  EXPECT_EQ(player_.Game().Registers[0], "vela");
  EXPECT_FALSE(arcade.InputReg()->isVisible());
}

// The input box speaks the game's Windows-1252: the byte 80 shows as the euro sign, and a typed
// euro sign goes back into the register as that byte.
TEST_F(ArcadeWindowTest, InputBoxConvertsTextAsWindows1252) {
  ArcadeWindow& arcade = player_.ArcadeView();
  Write("fecha.scp", "zonplay= off\r\n");
  player_.Interp().RunScript("fecha", -1);
  Write("abre.scp", "zonplay= arc3,30,40,300,200\r\n");
  Write("arc3.scp", "reg= 2,\x80 \x93ok\x94\r\ninput= 2,10,10,200,20\r\n");
  player_.Interp().RunScript("abre", -1);
  QApplication::processEvents();
  ASSERT_TRUE(arcade.InputReg()->isVisible());
  EXPECT_EQ(arcade.InputReg()->text(), QStringLiteral("\u20AC \u201Cok\u201D"));
  // What the player typed, as the box holds it, then Enter.
  arcade.InputReg()->setText(QStringLiteral("\u20AC5\u2026"));
  QTest::keyClick(arcade.InputReg(), Qt::Key_Return);
  EXPECT_EQ(player_.Game().Registers[2],
            "\x80"
            "5\x85");
}

// The arcade takes the keys when it opens, so that the arrows steer its game instead of walking
// the main window's location, and gives them back to the main window when it closes.
TEST_F(ArcadeWindowTest, TakesTheKeysWhileOpenAndGivesThemBackWhenItCloses) {
  ArcadeWindow& arcade = player_.ArcadeView();
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), &arcade);

  Write("fecha.scp", "zonplay= off\r\n");
  player_.Interp().RunScript("fecha", -1);
  QApplication::processEvents();
  EXPECT_FALSE(arcade.isVisible());
  EXPECT_EQ(QApplication::activeWindow(), &player_.Main());

  // The same inside the fullscreen view, where the windows are items of one scene.
  FullscreenView& view = player_.Fullscreen();
  view.SetOn(true);
  view.showNormal();
  view.resize(1800, 840);
  view.activateWindow();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), &view);
  Write("abre.scp", "zonplay= arc2,30,40,300,200\r\n");
  Write("arc2.scp", "clearbuf 0000FF\r\n");
  player_.Interp().RunScript("abre", -1);
  QApplication::processEvents();
  ASSERT_TRUE(arcade.isVisible());
  ASSERT_TRUE(arcade.graphicsProxyWidget());
  EXPECT_TRUE(arcade.hasFocus());
  player_.Interp().RunScript("fecha", -1);
  QApplication::processEvents();
  EXPECT_FALSE(arcade.hasFocus());
  ASSERT_TRUE(player_.Main().focusWidget());
  EXPECT_TRUE(player_.Main().focusWidget()->hasFocus());
  view.SetOn(false);
}

// A key tapped on the arcade while "stop" waits, pressed and released within one pass of the loop,
// is the key the wait stores.
TEST_F(ArcadeWindowTest, StopTakesAKeyTappedOnTheArcade) {
  ArcadeWindow& arcade = player_.ArcadeView();
  Write("abre.scp", "zonplay= tecla,30,40,300,200\r\n");
  Write("tecla.scp", "reg= 2,nada\r\nstop 2\r\n");
  loop_.PostAt(loop_.NowMs() + 100, [&] {
    QTest::keyPress(&arcade, Qt::Key_Left);
    QTest::keyRelease(&arcade, Qt::Key_Left);
  });
  player_.Interp().RunScript("abre", -1);
  EXPECT_EQ(player_.Game().Registers[2], "Left");
  EXPECT_EQ(player_.Game().LastKeyDown, 0);
}

}  // namespace
}  // namespace varneth
