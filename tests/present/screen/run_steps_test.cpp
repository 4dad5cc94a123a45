// The main window's steps of a run: what a fresh run resets, the window brought to the front,
// and what the end of a run copies and shows.
#include "present/screen/run_steps.h"

#include "engine/script_files.h"
#include "present/present_fixture.h"
#include "present/screen/layout.h"
#include "present/screen/monitor_state.h"

namespace varneth::testing {
namespace {

// Counts what the steps ask of the widgets.
class CountingView : public DisplayView {
 public:
  int raised = 0, focused = 0, laidOut = 0;
  void LayoutChanged() override { ++laidOut; }
  void RaiseMainWindow() override { ++raised; }
  void FocusInput() override { ++focused; }
};

class RunStepsTest : public PresentFixture {
 protected:
  RunStepsTest() { D().view = &view; }
  ~RunStepsTest() override { D().view = nullptr; }
  CountingView view;
};

TEST_F(RunStepsTest, AFreshRunBringsTheMainWindowForwardExceptUnderTheMonitor) {
  WriteScript("a", "reg= 1,x\n");
  struct Case {
    const char* model;
    int32_t start;
    int raised;
  };
  // The Monitor covers the screen and keeps the front; a continued run resets nothing.
  const Case cases[] = {{"0", -1, 1}, {"1", -1, 1}, {"2", -1, 1}, {"3", -1, 1},
                        {"4", -1, 0}, {"7", -1, 1}, {"1", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.start));
    game.RecordDisplayModel(c.model);
    LoadScriptLines(game, "a", game.ScriptLines);
    view.raised = 0;
    in.RunScript("a", c.start);
    EXPECT_EQ(view.raised, c.raised);
  }
}

TEST_F(RunStepsTest, AFreshRunHidesTheInputFieldsAndResetsTheTextLayout) {
  D().layout.inputReg.area.visible = true;
  MonitorOf(in).input.area.visible = true;
  D().lineSpacing = 4;
  D().linkUnderlineOffset = 2;
  D().linkUnderlineWidth = 3;
  D().screenScript = "chuva";
  Run("nada");
  EXPECT_FALSE(D().layout.inputReg.area.visible);
  EXPECT_FALSE(MonitorOf(in).input.area.visible);
  EXPECT_EQ(D().lineSpacing, 0);
  EXPECT_EQ(D().linkUnderlineOffset, 0);
  EXPECT_EQ(D().linkUnderlineWidth, 1);
  EXPECT_EQ(D().screenScript, "");
}

TEST_F(RunStepsTest, TheEndOfARunCopiesTheModelsBufferToItsPicture) {
  LoadLayout();
  D().screenBuffer = Bitmap(4, 4, Rgb(10, 20, 30));
  Run("nada");
  EXPECT_EQ(D().tela.Pixel(1, 1), Rgb(10, 20, 30));

  SetDisplayModel(in, "4");
  MonitorOf(in).buffer = Bitmap(4, 4, Rgb(40, 50, 60));
  Run("nada");
  EXPECT_EQ(MonitorOf(in).picture.Pixel(1, 1), Rgb(40, 50, 60));
}

TEST_F(RunStepsTest, TheMessageAnchorMovesTheMessageBoxAtOnce) {
  game.Settings[SettingsLine::kDisplayLeft] = "39";
  game.Settings[SettingsLine::kDisplayTop] = "36";
  game.Settings[SettingsLine::kMessageLeft] = "6";
  game.Settings[SettingsLine::kMessageTop] = "275";
  game.Settings[SettingsLine::kMessageVisible] = "*";
  game.Settings[SettingsLine::kInitialDisplayModel] = "1";
  LoadLayout();
  const Area& msg = D().layout.msg;
  ASSERT_EQ(msg.left, 45);
  ASSERT_EQ(msg.top, 311);
  // With AutoClear off no fresh run lays the box out again: the commands themselves move it.
  Execute("autocls off");
  view.laidOut = 0;
  Execute("setmsgout");
  EXPECT_EQ(game.Setting(SettingsLine::kMessageInWindow), "*");
  EXPECT_EQ(msg.left, 6);
  EXPECT_EQ(msg.top, 275);
  EXPECT_GT(view.laidOut, 0) << "the window hears of the move";
  Execute("setmsgin");
  EXPECT_EQ(msg.left, 45);
  EXPECT_EQ(msg.top, 311);
}

}  // namespace
}  // namespace varneth::testing
