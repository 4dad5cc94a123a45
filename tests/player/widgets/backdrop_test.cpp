// The window backdrop, offscreen: dragging the borderless window by it, and a "lnkpan=" link.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <climits>
#include <filesystem>
#include <fstream>

#include "graphics/picture_codecs.h"
#include "player/widgets/player.h"
#include "player_fixture.h"
#include "present/widgets/game_view.h"
#include "support/game_fixture.h"

namespace varneth {
namespace {

// A move with no button held, which the offscreen platform does not make from a cursor move.
void Hover(QWidget* widget, QPoint at) {
  QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
}

class BackdropTest : public testing::PlayerTest {
 protected:
  BackdropTest() {
    Write("jogo.ini", testing::SettingsFile({{5, "3"}, {11, "900"}, {12, "420"}}));
    Write("jogo.rgs", "\r\n\r\n\r\n\r\n");
    Write("jogo.obz", "");
    Write("jogo.obx", "");
    Write("porta.bmp", WriteBmp(Bitmap(40, 30, Rgb(0, 90, 0))));
    Write("porta_d.bmp", WriteBmp(Bitmap(40, 30, Rgb(200, 0, 0))));
    // Beside the display notebook and below the command panel, where the backdrop shows.
    Write("start.scp", "lnkpan= porta.bmp,entrar,650,330,,,,porta_d.bmp\r\n");
    Write("entrar.scp", "reg= 1,entrou\r\n");
    StartGame("jogo");
  }
};

TEST_F(BackdropTest, DraggingTheBackdropMovesTheWindowByThePointersWay) {
  MainWindow& window = player_.Main();
  PictureView* imp = window.Imp();
  ASSERT_EQ(window.childAt(5, 5), imp);
  QPoint start = window.pos();
  imp->setCursor(Qt::ArrowCursor);
  Hover(imp, QPoint(5, 5));
  EXPECT_EQ(imp->cursor().shape(), Qt::DragMoveCursor);
  EXPECT_EQ(window.pos(), start);
  QTest::mousePress(imp, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(player_.Game().LastClick.x, 5);
  // Each point is given in the backdrop's coordinates of the moment: the point grabbed stays under
  // the pointer, so the window has moved by the pointer's way since the press.
  struct Step {
    QPoint to;
    QPoint moved;
  } steps[] = {{{25, 15}, {20, 10}}, {{5, 5}, {20, 10}}, {{-7, 2}, {8, 7}}};
  for (const Step& step : steps) {
    QTest::mouseMove(imp, step.to);
    EXPECT_EQ(window.pos() - start, step.moved) << step.to.x() << "," << step.to.y();
  }
  QTest::mouseRelease(imp, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  // Released, the pointer moves the window no more.
  QPoint after = window.pos();
  Hover(imp, QPoint(40, 30));
  EXPECT_EQ(window.pos(), after);
  EXPECT_EQ(player_.Game().Registers[1], "");
  EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(BackdropTest, ALinkOnTheBackdropShowsItsPressedPictureAndRunsItsScript) {
  MainWindow& window = player_.Main();
  PictureView* imp = window.Imp();
  Display& d = player_.Screen();
  ASSERT_EQ(window.childAt(660, 340), imp);
  EXPECT_EQ(d.backdrop.Pixel(660, 340), Rgb(0, 90, 0));
  QPoint start = window.pos();
  Hover(imp, QPoint(660, 340));
  QTest::mousePress(imp, Qt::LeftButton, Qt::NoModifier, QPoint(660, 340));
  EXPECT_EQ(d.backdrop.Pixel(660, 340), Rgb(200, 0, 0));
  EXPECT_EQ(imp->grab().toImage().pixel(660, 340), qRgb(200, 0, 0));
  // Moving over the link while the button is held does not drag the window.
  QTest::mouseMove(imp, QPoint(670, 345));
  EXPECT_EQ(window.pos(), start);
  EXPECT_EQ(player_.Game().Registers[1], "");
  QTest::mouseRelease(imp, Qt::LeftButton, Qt::NoModifier, QPoint(670, 345));
  loop_.Run(-1);
  EXPECT_EQ(player_.Game().Registers[1], "entrou");
  EXPECT_EQ(d.clickOffset.x, 20);
  EXPECT_EQ(d.clickOffset.y, 15);
  EXPECT_EQ(d.backdrop.Pixel(660, 340), Rgb(0, 90, 0));
  EXPECT_EQ(window.pos(), start);
  EXPECT_TRUE(dialogs_.errors.empty());
}

// A game whose settings name a panel picture that does not exist and a window far larger than
// any screen: the player reports the picture, clamps the window and runs the game.
class HostileSettingsTest : public testing::PlayerTest {
 protected:
  HostileSettingsTest() {
    Write("jogo.ini", testing::SettingsFile({{5, "3"},
                                             {11, "60000"},
                                             {12, "300"},
                                             {27, "2147483647"},
                                             {22, "2147483647"},
                                             {109, "nada.png"}}));
    Write("jogo.rgs", "\r\n\r\n\r\n\r\n");
    Write("jogo.obz", "");
    Write("jogo.obx", "");
    Write("quebrada.bmp", "BM");
    Write("start.scp", "reg= 1,comecou\r\npainel= quebrada.bmp\r\n");
    StartGame("jogo");
  }
};

TEST_F(HostileSettingsTest, TheGameStartsWithTheProblemsReportedAndTheWindowBounded) {
  EXPECT_EQ(player_.Game().Registers[1], "comecou");
  ASSERT_EQ(dialogs_.errors.size(), 2u);
  EXPECT_NE(dialogs_.errors[0].find(dir_ + "nada.png"), std::string::npos) << dialogs_.errors[0];
  // "painel" with a picture that does not decode keeps the window as it was.
  EXPECT_NE(dialogs_.errors[1].find(dir_ + "quebrada.bmp"), std::string::npos);
  EXPECT_EQ(player_.Main().Abok0()->width(), kMaxGameSide);
  EXPECT_EQ(player_.Main().Abok0()->height(), 300);
}

TEST(WidgetFontTest, AFontSizeAtTheEndsOfTheIntRangeGivesABoundedPixelSize) {
  for (int32_t size : {INT32_MAX, INT32_MIN, 0, -5}) {
    FontSpec font;
    font.size = size;
    int pixels = WidgetFont(font).pixelSize();
    EXPECT_GE(pixels, 1) << size;
    EXPECT_LE(pixels, kMaxGameSide) << size;
  }
  FontSpec twelve;
  twelve.size = 12;
  EXPECT_EQ(WidgetFont(twelve).pixelSize(), 16);
}

}  // namespace
}  // namespace varneth
