// Recording a walkthrough in the player's window, offscreen on the headless clock: the inputs
// that reach the game with their game times, the trace under each, the state the recording
// started from, and what does not belong in it (the letters of a phrase, the player's own keys).
#include "player/widgets/walk_recorder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "player/walkthrough.h"
#include "player_fixture.h"

namespace varneth {
namespace {

class WalkRecorderTest : public testing::PlayerTest {
 protected:
  WalkRecorderTest() {
    SetDataFolder(data_.path().toStdString() + "/varneth");
    for (const auto& entry : std::filesystem::directory_iterator(VARNETH_WALK_FIXTURE))
      std::filesystem::copy_file(entry.path(), dir_ + entry.path().filename().string());
  }

  Walkthrough Recorded() {
    std::ifstream in(QFile::encodeName(recorder_->Path()).toStdString(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    WalkError error;
    std::optional<Walkthrough> walk = ReadWalkthrough(bytes.str(), error);
    EXPECT_TRUE(walk) << "line " << error.line << " of\n" << bytes.str();
    return walk.value_or(Walkthrough{});
  }

  // Game time passes, as the player waits for its next input.
  void Wait(int64_t ms) {
    loop_.Run(ms);
    QApplication::processEvents();
  }

  // A click at a point of the main window, on the widget there, as the window system gives it.
  void ClickWindow(QPoint at) {
    QWidget* target = player_.Main().childAt(at);
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(&player_.Main(), at));
    loop_.Run(-1);
  }

  QTemporaryDir data_;
  WalkRecorder* recorder_ = WalkRecorder::Of(player_);
};

TEST_F(WalkRecorderTest, RecordsTheInputsWithTheirGameTimeAndTheTraceUnderEach) {
  StartGame("jogo");
  ASSERT_NE(recorder_, nullptr);
  // The state the game has when the recording starts is the walkthrough's.
  player_.Game().Registers.at(1) = "um";
  recorder_->StartRecording();
  ASSERT_TRUE(recorder_->Recording());
  // The game started again and its start script paused for 2.5 s.
  Wait(500);
  ClickWindow({30, 30});
  Wait(1000);
  QLineEdit* line = player_.Main().Input();
  line->setFocus();
  QTest::keyClicks(line, "parar");
  QTest::keyClick(line, Qt::Key_Return);
  loop_.Run(-1);
  // The player's own keys are not the game's.
  QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
  Wait(700);
  QTest::keyClick(line, Qt::Key_F1);
  Wait(300);
  recorder_->StopRecording();
  EXPECT_FALSE(recorder_->Recording());

  const Walkthrough walk = Recorded();
  EXPECT_EQ(walk.game, std::filesystem::absolute(dir_ + "jogo.ini").lexically_normal().string());
  auto rgs = std::find_if(walk.state.begin(), walk.state.end(),
                          [](const WalkStateFile& f) { return f.name == "jogo.rgs"; });
  ASSERT_NE(rgs, walk.state.end());
  ASSERT_GT(rgs->lines.size(), 1u);
  EXPECT_EQ(rgs->lines[1], "um");

  using Kind = WalkInput::Kind;
  const std::vector<WalkInput>& in = walk.inputs;
  ASSERT_EQ(in.size(), 5u) << WriteWalkthrough(walk);
  EXPECT_EQ(in[0].kind, Kind::kStart);
  ASSERT_FALSE(in[0].trace.empty());
  EXPECT_EQ(in[0].trace.front(), "Executando script: start.scp");
  EXPECT_EQ(WalkInputLine(in[1]), "at " + std::to_string(in[1].atMs) + " click 30,30");
  ASSERT_FALSE(in[1].trace.empty());
  EXPECT_EQ(in[1].trace.front(), "Executando script: olhar.scp");
  EXPECT_EQ(in[2].kind, Kind::kType);
  EXPECT_EQ(in[2].text, "PARAR");
  EXPECT_EQ(in[2].trace.front(), "Executando script: parar.scp");
  EXPECT_EQ(in[3].kind, Kind::kKey);
  EXPECT_EQ(in[3].text, "F1");
  EXPECT_EQ(in[4].kind, Kind::kEnd);
  // Game time since the start, on the loop's own clock.
  EXPECT_EQ(in[1].atMs, 3000);
  EXPECT_EQ(in[2].atMs, 4000);
  EXPECT_EQ(in[3].atMs, 4700);
  EXPECT_EQ(in[4].atMs, 5000);

  // The tool plays it again to the same trace.
  QProcess tool;
  tool.start(QStringLiteral(VARNETH_TOOL), {QStringLiteral("replay"), recorder_->Path()});
  ASSERT_TRUE(tool.waitForFinished(60000));
  EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardOutput().toStdString()
                                << tool.readAllStandardError().toStdString();
}

TEST_F(WalkRecorderTest, OnTheOpeningPictureRecordingBeginsWithTheGame) {
  player_.Start(dir_, "jogo");
  ASSERT_NE(recorder_, nullptr);
  recorder_->StartRecording();
  EXPECT_TRUE(recorder_->Armed());
  EXPECT_FALSE(recorder_->Recording());
  ASSERT_TRUE(player_.LoadGameAndRun("start"));
  loop_.Run(-1);
  EXPECT_TRUE(recorder_->Recording());
  // A load that no replay could follow (a saved game, an undo) ends the walkthrough there.
  Wait(200);
  ASSERT_TRUE(player_.LoadGameAndRun("start"));
  EXPECT_FALSE(recorder_->Recording());
  const Walkthrough walk = Recorded();
  ASSERT_EQ(walk.inputs.size(), 2u);
  EXPECT_EQ(walk.inputs[1].kind, WalkInput::Kind::kEnd);
  EXPECT_EQ(walk.inputs[1].atMs, 2500 + 200);
}

}  // namespace
}  // namespace varneth
