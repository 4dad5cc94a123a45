// The player's fullscreen, offscreen: the scale for a screen, clicks and the pointer mapped back
// to game pixels at several scales, the choice kept per game, and its keys still the game's.
#include "player/widgets/fullscreen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <cmath>

#include "engine/key_names.h"
#include "graphics/picture_codecs.h"
#include "player/widgets/player.h"
#include "player_fixture.h"
#include "present/widgets/key_input.h"
#include "present/widgets/screen_scale.h"

namespace varneth {
namespace {

TEST(FullscreenScaleTest, WholeMultiplesThatFitOrSmoothlyToFit) {
  struct Case {
    QSize area;
    bool smooth;
    double scale;
  } cases[] = {
      {{2560, 1440}, false, 2}, {{3840, 2160}, false, 4}, {{1920, 1080}, false, 2},
      {{1800, 839}, false, 1},  {{900, 420}, false, 1},   {{2560, 1440}, true, 2560.0 / 900},
      {{1800, 1800}, true, 2},  {{450, 420}, false, 0.5}, {{450, 420}, true, 0.5},
      {{0, 0}, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.area.width() << "x" << c.area.height() << " smooth " << c.smooth);
    EXPECT_DOUBLE_EQ(FullscreenScale(QSize(900, 420), c.area, c.smooth), c.scale);
  }
  EXPECT_DOUBLE_EQ(FullscreenScale(QSize(), QSize(800, 600), false), 1);
}

class FullscreenTest : public testing::PlayerTest {
 protected:
  FullscreenTest() {
    Write("jogo.ini", testing::SettingsFile({{5, "3"}, {11, "900"}, {12, "420"}}));
    Write("jogo.rgs", "\r\n\r\n\r\n\r\n");
    Write("jogo.obz", "");
    Write("jogo.obx", "");
    Write("start.scp", "reg= 1,pronto\r\n");
    StartGame("jogo");
  }

  // Shows the game scaled in a view of `area` device pixels.
  void ShowScaled(QSize area, bool smooth) {
    FullscreenView& view = player_.Fullscreen();
    view.SetSmooth(smooth);
    view.SetOn(true);
    view.showNormal();
    view.resize(area);
    QApplication::processEvents();
  }
};

TEST_F(FullscreenTest, ClicksAndThePointerMapBackToTheGamePixelTheyLieOn) {
  struct Case {
    QSize area;
    bool smooth;
    double scale;
  } cases[] = {
      {{900, 420}, false, 1},
      {{1800, 900}, false, 2},
      {{2800, 1300}, false, 3},
      {{2000, 1000}, true, 2000.0 / 900},
  };
  const QPoint pixels[] = {{1, 2}, {7, 3}, {38, 100}, {30, 415}, {899, 0}, {450, 201}};
  FullscreenView& view = player_.Fullscreen();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "scale " << c.scale);
    ShowScaled(c.area, c.smooth);
    ASSERT_DOUBLE_EQ(view.Scale(), c.scale);
    // The game is centred: the view's corner of the game picture.
    const QPointF origin = view.viewportTransform().map(QPointF(player_.Main().pos()));
    EXPECT_NEAR(origin.x(), (c.area.width() - 900 * c.scale) / 2, 1);
    EXPECT_NEAR(origin.y(), (c.area.height() - 420 * c.scale) / 2, 1);
    // At a whole scale, on a whole screen pixel: each game pixel is a square of screen pixels.
    if (!c.smooth) EXPECT_EQ(origin, origin.toPoint());
    for (QPoint g : pixels) {
      SCOPED_TRACE(::testing::Message() << "game pixel " << g.x() << "," << g.y());
      // "getclick" gives the point in the picture that was pressed: the backdrop, or the page
      // of model "3" over it.
      QWidget* surface = player_.Main().childAt(g);
      ASSERT_TRUE(surface);
      const QPoint clicked = surface->mapFrom(&player_.Main(), g);
      // The first and the last screen pixel that the game pixel covers.
      auto first = [&](double o, int v) { return static_cast<int>(std::ceil(o + v * c.scale)); };
      auto last = [&](double o, int v) { return first(o, v + 1) - 1; };
      for (QPoint at : {QPoint(first(origin.x(), g.x()), first(origin.y(), g.y())),
                        QPoint(last(origin.x(), g.x()), last(origin.y(), g.y()))}) {
        SCOPED_TRACE(::testing::Message() << "screen pixel " << at.x() << "," << at.y());
        player_.Game().LastClick = {-5, -5};
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
        loop_.Run(-1);
        EXPECT_EQ(player_.Game().LastClick.x, clicked.x());
        EXPECT_EQ(player_.Game().LastClick.y, clicked.y());
        // "getmouse" and the arcade read the pointer where it is.
        QCursor::setPos(view.viewport()->mapToGlobal(at));
        int32_t x = -1, y = -1;
        ASSERT_TRUE(player_.Screen().view->PointerInWindow(x, y));
        EXPECT_EQ(x, g.x());
        EXPECT_EQ(y, g.y());
      }
    }
  }
  // Back on the desktop, where it was, and the window's own again.
  const QPoint windowed = player_.Main().pos();
  view.SetOn(false);
  EXPECT_FALSE(player_.Main().Scaled());
  EXPECT_EQ(player_.Main().pos(), windowed);
  EXPECT_FALSE(view.isVisible());
}

TEST_F(FullscreenTest, TextIsDrawnAtTheScale) {
  ShowScaled(QSize(1800, 840), false);
  EXPECT_DOUBLE_EQ(DrawingRatio(player_.Main().Msg()),
                   2 * player_.Fullscreen().devicePixelRatioF());
  player_.Fullscreen().SetOn(false);
  EXPECT_DOUBLE_EQ(DrawingRatio(player_.Main().Msg()), player_.Main().devicePixelRatioF());
}

TEST_F(FullscreenTest, TheChoiceIsKeptForTheGameAndRestoredWhenItLoads) {
  PlayerMenu& menu = player_.Menu();
  FullscreenView& view = player_.Fullscreen();
  ASSERT_FALSE(view.On());
  ASSERT_TRUE(menu.Trigger(QKeySequence(Qt::Key_F11)));
  EXPECT_TRUE(view.On());
  for (QAction* action : menu.Menu().actions())
    if (action->text() == QStringLiteral("S&mooth scaling")) action->trigger();
  EXPECT_TRUE(view.Smooth());
  // The next start of the same game: both come back, and nothing went into the game's files.
  view.SetOn(false);
  view.SetSmooth(false);
  ASSERT_TRUE(player_.LoadGameAndRun("start"));
  loop_.Run(-1);
  EXPECT_TRUE(view.On());
  EXPECT_TRUE(view.Smooth());
  // Another game folder has its own choice.
  player_.Preferences().SetGame(QStringLiteral("/outro/jogo/"));
  EXPECT_FALSE(player_.Preferences().Game(QStringLiteral("fullscreen"), false).toBool());
  ASSERT_TRUE(menu.Trigger(QKeySequence(Qt::Key_F11)));
  EXPECT_FALSE(view.On());
}

TEST_F(FullscreenTest, F11AndAltEnterReachTheGameAndThenToggle) {
  FullscreenView& view = player_.Fullscreen();
  MainWindow& window = player_.Main();
  // Where a key goes: the window on the desktop, the view when it fills the screen.
  auto keyed = [&]() -> QWidget* {
    if (QApplication::focusWidget()) return QApplication::focusWidget();
    return view.On() ? static_cast<QWidget*>(&view) : &window;
  };
  // Alt+Enter on the desktop: both keys are the game's (the Enter comes to the same widget as
  // the Alt, often in an event at the same address), then the view fills the screen.
  QTest::keyPress(keyed(), Qt::Key_Return, Qt::AltModifier);
  EXPECT_EQ(player_.Game().LastKeyDown, VirtualKeyOf(Qt::Key_Return));
  QApplication::processEvents();
  EXPECT_TRUE(view.On());
  QTest::keyRelease(keyed(), Qt::Key_Return, Qt::AltModifier);
  EXPECT_EQ(player_.Game().LastKeyDown, 0);
  // F11 in the view reaches the game through it, then gives the window back.
  QTest::keyPress(keyed(), Qt::Key_F11);
  EXPECT_EQ(player_.Game().LastKeyDown, VirtualKeyOf(Qt::Key_F11));
  QApplication::processEvents();
  EXPECT_FALSE(view.On());
  QTest::keyRelease(keyed(), Qt::Key_F11);
  EXPECT_EQ(player_.Game().LastKeyDown, 0);
}

class FullscreenFloatingTest : public testing::PlayerTest {
 protected:
  FullscreenFloatingTest() {
    Write("jogo.ini", testing::SettingsFile({{5, "3"}, {11, "900"}, {12, "420"}}));
    Write("jogo.rgs", "\r\n\r\n\r\n\r\n");
    Write("jogo.obz", "");
    Write("jogo.obx", "");
    Write("quadro.bmp", WriteBmp(Bitmap(60, 40, Rgb(0, 128, 0))));
    Write("start.scp",
          "janela= 2,quadro.bmp,100,50\r\n"
          "janela= 2,prt,Olhar,olhar,12,12,40,20\r\n"
          "janela= 2,on\r\n");
    Write("olhar.scp", "reg= 1,olhou\r\n");
    StartGame("jogo");
  }
};

TEST_F(FullscreenFloatingTest, AFloatingWindowKeepsItsPlaceOverTheGameAndTakesClicks) {
  QWidget& floating = player_.Floating().Window(1);
  MainWindow& main = player_.Main();
  ASSERT_TRUE(floating.isVisible());
  const QPoint desktopAt = floating.pos();
  const QPoint fromMain = floating.pos() - main.pos();
  FullscreenView& view = player_.Fullscreen();
  view.SetOn(true);
  view.showNormal();
  view.resize(1800, 840);
  QApplication::processEvents();
  ASSERT_DOUBLE_EQ(view.Scale(), 2);
  EXPECT_TRUE(floating.isVisible());
  // Its place over the game picture, scaled as the game is.
  const QPointF gameCorner = view.viewportTransform().map(QPointF(main.pos()));
  const QPointF corner = view.viewportTransform().map(QPointF(floating.pos()));
  EXPECT_EQ(corner - gameCorner, QPointF(fromMain * 2));
  // A click on its area, through the view, runs the area's script.
  const QPoint area =
      view.viewportTransform().map(QPointF(floating.pos() + QPoint(30, 20))).toPoint();
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, area);
  loop_.Run(-1);
  EXPECT_EQ(player_.Game().Registers[1], "olhou");
  // Back on the desktop, a window of its own where it was.
  view.SetOn(false);
  EXPECT_TRUE(floating.isWindow());
  EXPECT_FALSE(floating.graphicsProxyWidget());
  EXPECT_TRUE(floating.isVisible());
  EXPECT_EQ(floating.pos(), desktopAt);
  EXPECT_TRUE(dialogs_.errors.empty());
}

}  // namespace
}  // namespace varneth
