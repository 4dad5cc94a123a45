// The live trace window over a small game, offscreen: it follows the run line by line beside the
// trace file, finds text, pauses the run between two lines with the registers editable, and
// leaves no trace sink behind once closed.
#include "player/widgets/trace_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "online/client.h"
#include "player/widgets/player.h"
#include "player/widgets/player_menu.h"
#include "player_fixture.h"

namespace varneth {
namespace {

class TraceWindowTest : public testing::PlayerTest {
 protected:
  TraceWindowTest() {
    for (const auto& entry : std::filesystem::directory_iterator(VARNETH_TRACE_FIXTURE))
      std::filesystem::copy_file(entry.path(), dir_ + entry.path().filename().string());
    player_.Start(dir_, "rastro");
  }

  // The trace as the trace file of the command line gets it.
  void CaptureFileTrace() {
    player_.Traces().Relay().SetFileSink(
        [this](std::string_view line) { fileLines_.emplace_back(line); });
  }

  // Runs `body` as soon as the window holds the run, from inside the pause.
  void WhenPaused(TraceWindow& window, std::function<void()> body) {
    QTimer::singleShot(1, &window, [this, &window, body = std::move(body)]() mutable {
      if (window.Paused())
        body();
      else
        WhenPaused(window, std::move(body));
    });
  }

  const std::vector<std::string>& Registers() { return player_.Game().Registers; }

  std::vector<std::string> fileLines_;
};

TEST_F(TraceWindowTest, TheConnectionsWarningsShowWhenItOpensAndWhileItIsOpen) {
  online::Notice(player_.Interp(), Untranslated("warning: first"));
  player_.Traces().Open();
  TraceWindow* window = player_.Traces().Window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Lines()->toPlainText(), QStringLiteral("warning: first"));
  online::Notice(player_.Interp(), Untranslated("warning: second"));
  EXPECT_EQ(window->Lines()->toPlainText(), QStringLiteral("warning: first\nwarning: second"));
}

TEST_F(TraceWindowTest, ClosedItCostsNothingAndTheTraceFileGoesOnAlone) {
  EXPECT_EQ(player_.Traces().Window(), nullptr);
  EXPECT_FALSE(player_.Interp().Tracing());

  player_.Traces().Open();
  ASSERT_NE(player_.Traces().Window(), nullptr);
  EXPECT_TRUE(player_.Interp().Tracing());
  player_.Traces().Window()->close();
  QApplication::processEvents();
  EXPECT_EQ(player_.Traces().Window(), nullptr);
  EXPECT_FALSE(player_.Interp().Tracing());

  // With a trace file, closing the window leaves the file's sink in place.
  CaptureFileTrace();
  player_.Traces().Open();
  player_.Traces().Window()->close();
  QApplication::processEvents();
  EXPECT_EQ(player_.Traces().Window(), nullptr);
  ASSERT_TRUE(player_.LoadGameAndRun("start"));
  EXPECT_FALSE(fileLines_.empty());
}

TEST_F(TraceWindowTest, CtrlF12OpensTheWindowFromThePlayersMenu) {
  EXPECT_TRUE(player_.Menu().Trigger(QKeySequence(Qt::CTRL | Qt::Key_F12)));
  ASSERT_NE(player_.Traces().Window(), nullptr);
  EXPECT_TRUE(player_.Traces().Window()->isVisible());
}

TEST_F(TraceWindowTest, FollowsTheRunInOrderBesideTheTraceFileAndFindsText) {
  CaptureFileTrace();
  player_.Traces().Open();
  TraceWindow& window = *player_.Traces().Window();
  ASSERT_TRUE(player_.LoadGameAndRun("start"));
  window.Flush();
  std::string expected;
  for (const std::string& line : fileLines_) expected += (expected.empty() ? "" : "\n") + line;
  EXPECT_EQ(window.Lines()->toPlainText().toStdString(), expected);
  EXPECT_NE(expected.find("   2: reg= 2,5"), std::string::npos) << expected;

  // From the end, round to the top; on, and back again; letters in either case.
  auto foundLine = [&] { return window.Lines()->textCursor().block().text().toStdString(); };
  EXPECT_TRUE(window.Find(QStringLiteral("REG= "), false));
  EXPECT_EQ(foundLine(), "   1: reg= 1,5");
  EXPECT_TRUE(window.Find(QStringLiteral("reg= "), false));
  EXPECT_EQ(foundLine(), "   2: reg= 2,5");
  EXPECT_TRUE(window.Find(QStringLiteral("reg= "), true));
  EXPECT_EQ(foundLine(), "   1: reg= 1,5");
  EXPECT_FALSE(window.Find(QStringLiteral("nada disso"), false));
}

TEST_F(TraceWindowTest, EachLineHasItsScriptLineBesideItAndADoubleClickOpensIt) {
  player_.Traces().Open();
  TraceWindow& window = *player_.Traces().Window();
  std::vector<std::pair<std::string, int>> opened;
  window.openSource = [&](const std::string& path, int line) {
    opened.emplace_back(path, line);
    return true;
  };
  ASSERT_TRUE(player_.LoadGameAndRun("start"));
  window.Flush();
  const QStringList lines = window.Lines()->toPlainText().split(QLatin1Char('\n'));
  const QStringList sources = window.Sources()->toPlainText().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), sources.size());
  // The heading has none; the script's lines have their file, number (from 1) and text.
  int row = static_cast<int>(lines.indexOf(QStringLiteral("   1: reg= 1,5")));
  ASSERT_GE(row, 0) << window.Lines()->toPlainText().toStdString();
  EXPECT_EQ(sources[row], QStringLiteral("start.scp:2  reg= 1,5"));
  EXPECT_EQ(sources[row + 1], QStringLiteral("start.scp:3  reg= 2,$conta"));
  EXPECT_EQ(sources[0], QString());
  EXPECT_FALSE(window.OpenSource(0));

  // A double click on a line, or on its source, opens the script there.
  auto doubleClick = [&](QPlainTextEdit* edit, int block) {
    const QRect box = edit->cursorRect(QTextCursor(edit->document()->findBlockByNumber(block)));
    QTest::mouseDClick(edit->viewport(), Qt::LeftButton, {}, box.center());
  };
  window.show();
  doubleClick(window.Lines(), row);
  doubleClick(window.Sources(), row + 1);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(std::filesystem::path(opened[0].first).filename(), "start.scp");
  EXPECT_EQ(opened[0].second, 2);
  EXPECT_EQ(opened[1].second, 3);

  // An editor that does not start says so among the lines.
  window.openSource = [](const std::string&, int) { return false; };
  EXPECT_FALSE(window.OpenSource(row));
  EXPECT_TRUE(window.Lines()->toPlainText().endsWith(QStringLiteral("start.scp in an editor")))
      << window.Lines()->toPlainText().toStdString();
  EXPECT_EQ(window.Lines()->blockCount(), window.Sources()->blockCount());
}

TEST_F(TraceWindowTest, PauseHoldsTheRunBetweenTwoLinesAndAnEditedRegisterIsReadNext) {
  player_.Traces().Open();
  TraceWindow& window = *player_.Traces().Window();
  window.SetPaused(true);
  QString positionAtPause;
  std::string secondAtPause = "unset";
  int32_t keyAtPause = -1;
  // The first stop is at the script's heading; steps go on, a trace line each, to "reg= 1,5".
  std::function<void()> stepToFirstLine = [&] {
    if (!window.Lines()->toPlainText().endsWith(QStringLiteral("   1: reg= 1,5"))) {
      window.Step();
      WhenPaused(window, stepToFirstLine);
      return;
    }
    positionAtPause = window.Position()->text();
    secondAtPause = Registers()[2];
    EXPECT_EQ(Registers()[1], "5");
    EXPECT_TRUE(window.Lines()->toPlainText().endsWith(QStringLiteral("   1: reg= 1,5")))
        << window.Lines()->toPlainText().toStdString();
    // By name and number, as the script names it.
    RegisterModel& model = window.RegisterValues();
    EXPECT_EQ(model.data(model.index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("conta"));
    EXPECT_TRUE(model.flags(model.index(1, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(1, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(
        model.setData(model.index(1, 1), QString::fromUtf8("a\u00e7\u00e3o"), Qt::EditRole));
    // The game's windows get no input meanwhile.
    QTest::keyPress(player_.Main().Input(), Qt::Key_A);
    keyAtPause = player_.Game().LastKeyDown;
    window.SetPaused(false);
  };
  WhenPaused(window, stepToFirstLine);
  // The safety net: a pause that nobody ends would hang the test.
  QTimer::singleShot(10000, &window, [&] { window.close(); });
  ASSERT_TRUE(player_.LoadGameAndRun("start"));

  EXPECT_EQ(secondAtPause, "") << "the pause did not come between the two lines";
  EXPECT_TRUE(positionAtPause.startsWith(QStringLiteral("Script start, line 1: reg= 1,5")))
      << positionAtPause.toStdString();
  EXPECT_EQ(Registers()[2], "a\xE7\xE3o");
  EXPECT_EQ(Registers()[3], "fim");
  EXPECT_EQ(keyAtPause, 0);
  EXPECT_EQ(player_.Main().Input()->text(), QString());
  EXPECT_FALSE(window.Paused());
  // Not paused, the values are not editable.
  RegisterModel& model = window.RegisterValues();
  EXPECT_FALSE(model.setData(model.index(1, 1), QStringLiteral("x"), Qt::EditRole));
}

TEST_F(TraceWindowTest, ClosingThePausedWindowLetsTheRunFinish) {
  player_.Traces().Open();
  TraceWindow& window = *player_.Traces().Window();
  window.SetPaused(true);
  WhenPaused(window, [&] { window.close(); });
  ASSERT_TRUE(player_.LoadGameAndRun("start"));
  EXPECT_EQ(Registers()[3], "fim");
  QApplication::processEvents();
  EXPECT_EQ(player_.Traces().Window(), nullptr);
  EXPECT_FALSE(player_.Interp().Tracing());
}

}  // namespace
}  // namespace varneth
