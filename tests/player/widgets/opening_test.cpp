// The opening screen in a real window (offscreen): dragging, Ctrl, and the click that loads the
// game and runs "start".
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "graphics/picture_codecs.h"
#include "platform/files.h"
#include "platform/game_sandbox.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_event_loop.h"
#include "player/widgets/player.h"
#include "player_fixture.h"
#include "shell/settings.h"
#include "support/game_fixture.h"

namespace varneth {
namespace {

// Each test gets a fresh game folder from the constructor, with a minimal game that opens on a 2 x
// 1 picture and whose "start" sets one register.
class OpeningTest : public ::testing::Test {
 protected:
  OpeningTest() {
    Write("jogo.ini",
          testing::SettingsFile({{5, "3"}, {11, "640"}, {12, "400"}, {13, "abertura.bmp"}}));
    Write("jogo.rgs", "\r\n\r\n\r\n\r\n");
    // Both object files may be empty but must exist: the load-failure test removes jogo.obx and
    // expects an error naming it.
    Write("jogo.obz", "");
    Write("jogo.obx", "");
    // The register value carries a non-ASCII byte, so the check after loading also shows the
    // script's text reaches the register byte for byte.
    Write("start.scp", "reg= 1,come\xE7ou\r\n");
    // A 2 x 1 BMP: the opening picture.
    Bitmap picture(2, 1, Rgb(10, 20, 30));
    Write("abertura.bmp", WriteBmp(picture));
  }

  void Write(const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // player reads it; binary mode keeps the CR LF pairs as written.
    std::ofstream(dir_ + name, std::ios::binary) << bytes;
  }

  testing::TempGameFolder folder_;
  // Names are appended to dir_ with no separator, so the folder path is expected to end with one;
  // folder_ is declared first so it is built before this reference binds to it.
  const std::string& dir_ = folder_.dir;
  QtEventLoop loop_;
  PosixShell shell_;
  testing::RecordingDialogs dialogs_;
};

TEST_F(OpeningTest, ClickLoadsTheGameAndRunsStart) {
  Player player(Platform{loop_, shell_, dialogs_});
  player.Start(dir_, "jogo");
  MainWindow& window = player.Main();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.size(), QSize(640, 400));
  // Before any click only the opening page shows and nothing is loaded.
  EXPECT_EQ(window.Abok0()->currentIndex(), MainWindow::kOpeningPage);
  // (1, 0) is the second of the two pixels, so the whole picture was read, not just its first
  // pixel.
  EXPECT_EQ(window.TelAber()->Picture().Pixel(1, 0), Rgb(10, 20, 30));

  // Released with Ctrl: the window only moves.
  QTest::mousePress(window.TelAber(), Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
  QTest::mouseRelease(window.TelAber(), Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
  EXPECT_FALSE(player.Game().GameLoaded);

  QTest::mouseClick(window.TelAber(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_TRUE(player.Game().GameLoaded);
  // Register 1 holds what start.scp assigned, so "start" ran after the load.
  EXPECT_EQ(player.Game().Registers[1], "come\xE7ou");
  EXPECT_EQ(window.Abok0()->currentIndex(), MainWindow::kDefaultPage);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(OpeningTest, DraggingTheOpeningPictureMovesTheWindowAndStartsNothing) {
  Player player(Platform{loop_, shell_, dialogs_});
  player.Start(dir_, "jogo");
  MainWindow& window = player.Main();
  EXPECT_EQ(window.windowTitle(), "jogo") << "the title is the game's name";
  // Press at (5, 5) and release at (45, 35): the window should move by exactly that difference,
  // (40, 30).
  QPoint start = window.pos();
  QTest::mousePress(window.TelAber(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  QTest::mouseMove(window.TelAber(), QPoint(45, 35));
  QTest::mouseRelease(window.TelAber(), Qt::LeftButton, Qt::NoModifier, QPoint(45, 35));
  EXPECT_EQ(window.pos() - start, QPoint(40, 30));
  EXPECT_FALSE(player.Game().GameLoaded);
  // A pointer that trembles less than the drag distance still clicks.
  QTest::mousePress(window.TelAber(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  // A one-pixel move, (5, 5) to (6, 6), stays under the drag distance, so the release counts as a
  // click.
  QTest::mouseMove(window.TelAber(), QPoint(6, 6));
  QTest::mouseRelease(window.TelAber(), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
  EXPECT_TRUE(player.Game().GameLoaded);
  EXPECT_EQ(window.windowTitle(), "jogo");
}

TEST_F(OpeningTest, ClosingTheMonitorEndsTheProgramAndEscapeClosesNothing) {
  // With this start script the click hands over to the monitor window and hides the main one.
  Write("start.scp", "modo= 4\r\n");
  Player player(Platform{loop_, shell_, dialogs_});
  player.Start(dir_, "jogo");
  QTest::mouseClick(player.Main().TelAber(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  MonitorWindow& monitor = player.Monitor();
  ASSERT_TRUE(monitor.isVisible());
  EXPECT_FALSE(player.Main().isVisible());
  EXPECT_EQ(monitor.windowTitle(), "jogo");
  // Escape is the game's key, as in the main window.
  QTest::keyPress(&monitor, Qt::Key_Escape);
  // 27 is the Escape key code, so the game received the key rather than the window closing.
  EXPECT_EQ(player.Game().LastKeyDown, 27);
  QTest::keyRelease(&monitor, Qt::Key_Escape);
  EXPECT_TRUE(monitor.isVisible());
  EXPECT_FALSE(loop_.QuitRequested());
  // The window manager's close (Alt+F4) ends the event loop; the shutdown then writes the game.
  EXPECT_FALSE(monitor.close());
  EXPECT_TRUE(loop_.QuitRequested());
  EXPECT_TRUE(player.Shutdown().empty());
  // Only the shutdown writes jogo.nrg.
  EXPECT_TRUE(std::filesystem::exists(dir_ + "jogo.nrg"));
}

TEST_F(OpeningTest, ALoadFailureIsReportedAndNothingIsWritten) {
  std::filesystem::remove(dir_ + "jogo.obx");
  Player player(Platform{loop_, shell_, dialogs_});
  player.Start(dir_, "jogo");
  QTest::mouseClick(player.Main().TelAber(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  ASSERT_EQ(dialogs_.errors.size(), 1u);
  // The error names the missing file, and the failed load writes no state on shutdown.
  EXPECT_NE(dialogs_.errors[0].find("jogo.obx"), std::string::npos);
  EXPECT_TRUE(loop_.QuitRequested());
  EXPECT_TRUE(player.Shutdown().empty());
  EXPECT_FALSE(std::filesystem::exists(dir_ + "jogo.nrg"));
}

TEST_F(OpeningTest, ShutdownHappensOnceAndWritesTheWindowSize) {
  Player player(Platform{loop_, shell_, dialogs_});
  player.Start(dir_, "jogo");
  QTest::mouseClick(player.Main().TelAber(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_TRUE(player.Shutdown().empty());
  std::vector<std::string> settings =
      LoadSettings(GameSandbox(dir_, DataFolder()), dir_ + "jogo.ini");
  EXPECT_EQ(settings[11], "640");
  EXPECT_EQ(settings[12], "400");
  EXPECT_TRUE(std::filesystem::exists(dir_ + "jogo.nrg"));
  // Removing the file shows whether a second Shutdown writes again; it must not.
  std::filesystem::remove(dir_ + "jogo.nrg");
  player.Shutdown();
  EXPECT_FALSE(std::filesystem::exists(dir_ + "jogo.nrg"));
}

}  // namespace
}  // namespace varneth
