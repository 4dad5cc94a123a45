// The run steps as every front-end wires them: each subsystem's steps at their points, in the order
// that a run depends on.
#include <gtest/gtest.h>

#include "support/game_fixture.h"
#include "wiring/wiring.h"

namespace varneth::testing {
namespace {

TEST(WiredRunStepsTest, EachPointHoldsItsStepsInOrder) {
  HeadlessEventLoop loop;
  RecordingShell shell;
  RecordingDialogs dialogs;
  WiredGame wired({loop, shell, dialogs});
  const RunSteps& steps = wired.interpreter.steps;
  EXPECT_EQ(steps.Names(RunPoint::kRunStart),
            (Strings{"text box background", "forget visor label"}));
  // Per-run state is reset before the script start reset reads the settings again.
  EXPECT_EQ(steps.Names(RunPoint::kFreshRun),
            (Strings{"reset input and panels", "reset text layout", "bring main window to front",
                     "forget screen script", "script start reset", "reset text box", "stop rain",
                     "stop visor"}));
  // The screens show the run's result before its state is written.
  EXPECT_EQ(steps.Names(RunPoint::kEndOfRun),
            (Strings{"refresh screens", "finish floating windows", "save game state"}));
  EXPECT_EQ(steps.Names(RunPoint::kAfterEndOfRun), (Strings{"update after run", "apply map view"}));
  EXPECT_EQ(steps.Names(RunPoint::kClosing), (Strings{"closing screen", "hide backdrop"}));
  EXPECT_EQ(steps.Names(RunPoint::kMessageAnchor), Strings{"place message area"});
  EXPECT_EQ(steps.Names(RunPoint::kModelSwitch), Strings{"stop rain"});
  EXPECT_TRUE(wired.interpreter.textBlocks.piece && wired.interpreter.textBlocks.show);
}

}  // namespace
}  // namespace varneth::testing
