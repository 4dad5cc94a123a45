// The floating windows and the backdrop as real windows, offscreen: the whole screen composed in
// stacking order, a floating window's area click, its drag and its timer in the player.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <algorithm>

#include "graphics/picture_codecs.h"
#include "player/widgets/player.h"
#include "player/widgets/screen_image.h"
#include "player_fixture.h"
#include "windows/floating.h"
#include "windows/screen_backdrop.h"

namespace varneth {
namespace {

constexpr QRgb kBlue = qRgb(0, 0, 192);
constexpr QRgb kGreen = qRgb(0, 128, 0);

// A mouse event as the pointer gives it, `buttons` held.
void Mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  // A move carries no button of its own, while a press or release is the left button; `buttons` is
  // the state after the event, so a release passes Qt::NoButton.
  Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

class FloatingWindowTest : public testing::PlayerTest {
 protected:
  // Window 2 is built from quadro.bmp at 100,50, with an area at 12,12 of 40 by 20 that runs
  // olhar.scp, and is then shown.
  FloatingWindowTest() {
    // A blue backdrop from line 90, and a window set up below the main window, its top-left
    // corner magenta.
    Write("jogo.ini", testing::SettingsFile({{5, "3"}, {11, "900"}, {12, "420"}, {90, "0000C0"}}));
    Write("jogo.rgs", "\r\n\r\n\r\n\r\n");
    Write("jogo.obz", "");
    Write("jogo.obx", "");
    // A 60 by 40 green picture whose top-left 10 by 10 square is magenta; the outline test below
    // expects that square to fall outside the window's shape.
    Bitmap picture(60, 40, Rgb(0, 128, 0));
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 10; ++x) picture.SetPixel(x, y, Rgb(255, 0, 255));
    Write("quadro.bmp", WriteBmp(picture));
    Write("start.scp",
          "janela= 2,quadro.bmp,100,50,,,forma\r\n"
          "janela= 2,prt,Olhar,olhar,12,12,40,20\r\n"
          "janela= 2,on\r\n");
    Write("olhar.scp", "reg= 1,olhou\r\n");
    Write("tique.scp", "reg+ 2,1\r\n");
    StartGame("jogo");
  }

  // The script's window 2 is Window(1) here, and "janela= 3" is Window(2): the index is one below
  // the game's number.
  QWidget& Window2() { return player_.Floating().Window(1); }
};

TEST_F(FloatingWindowTest, TheWholeScreenShowsEveryWindowInItsOrderWithinItsOutline) {
  QWidget& main = player_.Main();
  QWidget& floating = Window2();
  ASSERT_TRUE(player_.Backdrop().isVisible());
  ASSERT_TRUE(floating.isVisible());
  QImage screen = ScreenImage(player_);
  ASSERT_EQ(screen.size(), QSize(800, 800));

  QPoint window = floating.geometry().topLeft();
  EXPECT_EQ(screen.pixel(2, 2), kBlue);  // the backdrop beside the main window
  // Offset 50,35 is past the 10 by 10 magenta square, so the window's own green must show.
  EXPECT_EQ(screen.pixel(window + QPoint(50, 35)), kGreen);
  // The magenta corner is outside the window's outline: what lies behind shows there.
  QPoint corner = window + QPoint(3, 3);
  // Magenta must never appear at offset 3,3: the main window's black shows there if it covers that
  // point, and the blue backdrop otherwise.
  EXPECT_EQ(screen.pixel(corner), main.geometry().contains(corner) ? qRgb(0, 0, 0) : kBlue);

  // Hidden, the backdrop leaves black behind.
  player_.Interp().RunGuarded([&] {
    // Runs "fundo= off" as a single script line, the way the script runner would.
    player_.Interp().RestOfLine = "fundo= off";
    player_.Interp().ExecuteLine();
  });
  EXPECT_EQ(ScreenImage(player_).pixel(2, 2), qRgb(0, 0, 0));
  EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(FloatingWindowTest, AnAreaPressRunsItsScriptAndDraggingMovesTheWindow) {
  QWidget& floating = Window2();
  PictureView* imp = player_.Floating().Window(1).Imp();
  // Point 30,20 lies inside the area, which spans x 12 to 51 and y 12 to 31, so the hover, press
  // and drag all start on it.
  ASSERT_EQ(floating.childAt(30, 20), imp);
  QPoint start = floating.pos();
  Mouse(imp, QEvent::MouseMove, QPoint(30, 20), Qt::NoButton);
  EXPECT_EQ(imp->cursor().shape(), Qt::DragMoveCursor);  // the area's cursor 1
  Mouse(imp, QEvent::MouseButtonPress, QPoint(30, 20), Qt::LeftButton);
  EXPECT_EQ(player_.Game().Registers[1], "olhou");
  Mouse(imp, QEvent::MouseMove, QPoint(40, 25), Qt::LeftButton);
  // A drag of 40-30 by 25-20 moves the window by the same 10,5.
  EXPECT_EQ(floating.pos() - start, QPoint(10, 5));
  Mouse(imp, QEvent::MouseButtonRelease, QPoint(30, 20), Qt::NoButton);
  // After release, 55,35 is past the area's right edge at 51, so the window stays put and the
  // cursor goes back to the arrow.
  Mouse(imp, QEvent::MouseMove, QPoint(55, 35), Qt::NoButton);
  EXPECT_EQ(floating.pos() - start, QPoint(10, 5));
  EXPECT_EQ(imp->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(FloatingWindowTest, ALockedWindowFollowsTheMainWindow) {
  player_.Interp().RestOfLine = "janela= 2,travar";
  player_.Interp().ExecuteLine();
  QPoint start = Window2().pos();
  // With "travar" in force, moving the main window by 6,-4 must move window 2 by exactly 6,-4.
  player_.Main().move(player_.Main().pos() + QPoint(6, -4));
  EXPECT_EQ(Window2().pos() - start, QPoint(6, -4));
}

TEST_F(FloatingWindowTest, TheTimerTicksOnlyWhileTheProgramIsActive) {
  // While this reports the program as inactive, the timer must not tick at all.
  FloatingOf(player_.Interp()).applicationActive = [] { return false; };
  player_.Interp().RestOfLine = "janela= 2,timeon,tique,100";
  player_.Interp().ExecuteLine();
  loop_.Run(1000);
  EXPECT_EQ(player_.Game().Registers[2], "");
  FloatingOf(player_.Interp()).applicationActive = nullptr;
  loop_.Run(1000);
  // With the check removed, 1000 ms at one tick per 100 ms runs tique.scp 10 times, and each run
  // adds 1 to register 2.
  EXPECT_EQ(player_.Game().Registers[2], "10");
}

TEST_F(FloatingWindowTest, AWindowRaisedLastStacksAboveTheOthersOfItsLayer) {
  // Runs a script line through the interpreter, as in the tests above.
  auto run = [&](const std::string& line) {
    player_.Interp().RestOfLine = line;
    player_.Interp().ExecuteLine();
  };
  // Window 3 at 110,60 overlaps window 2 at 100,50, since both are 60 by 40; offset 40,30 of
  // window 2 (140,80) lies inside both.
  run("janela= 3,quadro.bmp,110,60");
  run("janela= 3,on");
  // A later position in StackedWindows means higher in the stacking order.
  auto above = [&](int upper, int lower) {
    std::vector<QWidget*> stacked = StackedWindows(player_);
    auto at = [&](int i) {
      return std::find(stacked.begin(), stacked.end(), &player_.Floating().Window(i)) -
             stacked.begin();
    };
    return at(upper) > at(lower);
  };
  EXPECT_TRUE(above(2, 1)) << "shown last";
  run("janela= 2,foco");
  EXPECT_TRUE(above(1, 2));
  // The point that both cover belongs to the raised one.
  EXPECT_EQ(FloatingWindowAt(player_, Window2().geometry().topLeft() + QPoint(40, 30)), &Window2());
  run("janela= 3,foco");
  EXPECT_EQ(FloatingWindowAt(player_, Window2().geometry().topLeft() + QPoint(40, 30)),
            &player_.Floating().Window(2));
}

// Where the game puts a window off the screen, the window stays on it.
TEST_F(FloatingWindowTest, AWindowPlacedOffTheScreenIsKeptOnIt) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  struct Case {
    int left, top;
  };
  // One case starts 20 pixels from the right edge with 40 of its 60 off the screen, one far to the
  // left, and one far below; each must end wholly inside the available area.
  for (const Case& c : {Case{screen.right() - 20, 50}, Case{-500, 50}, Case{100, 5000}}) {
    SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top));
    player_.Interp().RestOfLine =
        "janela= 2,quadro.bmp," + std::to_string(c.left) + "," + std::to_string(c.top);
    player_.Interp().ExecuteLine();
    EXPECT_TRUE(screen.contains(Window2().geometry())) << Window2().geometry().x();
  }
}

}  // namespace
}  // namespace varneth

namespace varneth {
namespace {

// Under Wayland with X there too, the player asks for XWayland, unless a platform was chosen.
TEST(PreferXWaylandTest, ChoosesX11OnlyWhenWaylandAndXAreBothThereAndNothingWasChosen) {
  struct Case {
    const char* wayland;
    const char* display;
    const char* chosen;
    bool platformArgument;
    const char* expected;
  };
  // Only the first case sets the platform: both Wayland and X are present and nothing was chosen.
  // A value already chosen stays as it was, and a "-platform" argument counts as a choice.
  const Case cases[] = {
      {"wayland-0", ":0", nullptr, false, "xcb;wayland"},
      {"wayland-0", nullptr, nullptr, false, nullptr},
      {nullptr, ":0", nullptr, false, nullptr},
      {"wayland-0", ":0", "wayland", false, "wayland"},
      {"wayland-0", ":0", nullptr, true, nullptr},
  };
  // Kept so the variables can be restored afterwards; isNull tells an unset variable from an empty
  // one.
  const QByteArray saved[] = {qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"),
                              qgetenv("QT_QPA_PLATFORM")};
  auto set = [](const char* name, const char* value) {
    if (value)
      qputenv(name, value);
    else
      qunsetenv(name);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.wayland ? c.wayland : "-") + " " + (c.display ? c.display : "-") +
                 " " + (c.chosen ? c.chosen : "-"));
    set("WAYLAND_DISPLAY", c.wayland);
    set("DISPLAY", c.display);
    set("QT_QPA_PLATFORM", c.chosen);
    char program[] = "varneth", option[] = "-platform", value[] = "wayland";
    char* argv[] = {program, option, value, nullptr};
    // An argc of 1 hides the "-platform wayland" arguments, so PreferXWayland sees only the
    // program name.
    PreferXWayland(c.platformArgument ? 3 : 1, argv);
    EXPECT_EQ(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"), c.expected != nullptr);
    if (c.expected) EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray(c.expected));
  }
  const char* names[] = {"WAYLAND_DISPLAY", "DISPLAY", "QT_QPA_PLATFORM"};
  // Restores each variable, unsetting any that was not set before the test.
  for (int i = 0; i < 3; ++i) set(names[i], saved[i].isNull() ? nullptr : saved[i].constData());
}

}  // namespace
}  // namespace varneth
