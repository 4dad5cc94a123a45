// The main window with the demo game, offscreen: the first location against a stored picture,
// and clicks on a picture area and on a panel button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <filesystem>

#include "platform/headless_event_loop.h"
#include "player.h"

namespace varneth {
namespace {

class RecordingDialogs : public Dialogs {
 public:
  std::vector<std::string> errors;
  void ShowError(std::string_view text) override { errors.emplace_back(text); }
};

class DemoWindowTest : public ::testing::Test {
 protected:
  DemoWindowTest() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "varneth-window-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    dir_ += "/";
    for (const auto& entry : std::filesystem::directory_iterator(VARNETH_DEMO_DIR))
      std::filesystem::copy_file(entry.path(), dir_ + entry.path().filename().string());
    player_.Start(dir_, "demo");
    EXPECT_TRUE(player_.LoadGameAndRun("start"));
    loop_.Run(-1);
  }
  ~DemoWindowTest() override { std::filesystem::remove_all(dir_); }

  std::string dir_;
  HeadlessEventLoop loop_;
  PosixShell shell_;
  RecordingDialogs dialogs_;
  Player player_{Platform{loop_, shell_, dialogs_}};
};

TEST_F(DemoWindowTest, TheFirstLocationLooksAsStored) {
  ASSERT_EQ(player_.Game().CurrentLocation, "praia");
  QImage shot = player_.Main().grab().toImage().convertToFormat(QImage::Format_RGB32);
  QImage expected(VARNETH_REFERENCE_DIR "/demo_praia.png");
  ASSERT_FALSE(expected.isNull());
  expected = expected.convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shot.size(), expected.size());
  // Text may be antialiased a little differently: the end button's caption, the message box and
  // the strip of object links at the foot of the picture.
  MainWindow& window = player_.Main();
  QPoint tela = window.Tela()->mapTo(&window, QPoint(0, 0));
  const QRect texts[] = {window.LbFim()->geometry().adjusted(-2, -2, 2, 2),
                         window.Msg()->geometry(), QRect(tela + QPoint(0, 240), QSize(596, 31))};
  auto inText = [&](int x, int y) {
    for (const QRect& r : texts)
      if (r.contains(x, y)) return true;
    return false;
  };
  const QRect caret(window.Input()->geometry().topLeft(), QSize(4, window.Input()->height()));
  int differences = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      QRgb a = shot.pixel(x, y), b = expected.pixel(x, y);
      // The text cursor at the start of the empty input line blinks.
      if (caret.contains(x, y)) continue;
      int tolerance = inText(x, y) ? 64 : 0;
      if (std::abs(qRed(a) - qRed(b)) > tolerance || std::abs(qGreen(a) - qGreen(b)) > tolerance ||
          std::abs(qBlue(a) - qBlue(b)) > tolerance) {
        if (++differences <= 5) ADD_FAILURE() << "pixel " << x << "," << y << " differs";
      }
    }
  }
  EXPECT_EQ(differences, 0);
  EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(DemoWindowTest, TheLocationTextShowsAndAnInlineLinkRunsItsScript) {
  MainWindow& window = player_.Main();
  EXPECT_TRUE(
      window.Msg()->toPlainText().contains(QString::fromUtf8("Voc\u00ea est\u00e1 numa praia")));
  // "print=" wrote the shell on the beach as a link at the foot of the picture.
  QTest::mouseClick(window.Tela(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 252));
  loop_.Run(-1);
  EXPECT_EQ(player_.Game().CurrentScript, "concha");
  EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(DemoWindowTest, ClicksOnAPictureAreaAndOnAPanelButtonRunTheirScripts) {
  MainWindow& window = player_.Main();
  // The signpost on the beach leads to the lighthouse.
  QTest::mouseClick(window.Tela(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 180));
  loop_.Run(-1);
  EXPECT_EQ(player_.Game().CurrentLocation, "farol");
  // The panel's south button shows its pressed picture while held, then walks back.
  Display& d = player_.Screen();
  QPoint south(65 + 50, 94 + 16);
  uint32_t before = d.telCmd.Pixel(south.x(), south.y());
  QTest::mousePress(window.TelCmd(), Qt::LeftButton, Qt::NoModifier, south);
  EXPECT_NE(d.telCmd.Pixel(south.x(), south.y()), before);
  QTest::mouseRelease(window.TelCmd(), Qt::LeftButton, Qt::NoModifier, south);
  loop_.Run(-1);
  EXPECT_EQ(player_.Game().CurrentLocation, "praia");
  // The pointer over an area takes the area's shape.
  QTest::mouseMove(window.TelCmd(), QPoint(65 + 50, 10 + 16));
  EXPECT_EQ(window.TelCmd()->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_TRUE(dialogs_.errors.empty());
}

}  // namespace
}  // namespace varneth
