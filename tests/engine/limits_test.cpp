// The limits that end a runaway game: runs nested too deep, and too many executed lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/game_fixture.h"

namespace varneth::testing {
namespace {

const std::string kTooDeep = "Scripts aninhados demais (200)";
const std::string kTooManyLines = "Limite de linhas executadas atingido";

class LimitsTest : public GameFixture {};

TEST_F(LimitsTest, ATimerThatFiresIntoItsOwnPausesStopsNestingAt200Runs) {
  // Every tick pauses longer than the timer's interval, so the next tick starts inside it. The
  // tick that would make the 201st run fails; the one it interrupted then stops the timer.
  WriteScript("a", "runtime 1,tick\npausa= 150\n");
  WriteScript("tick", "inc 1\npausa= 150\nruntime\n");
  Strings lines = Run("a");
  EXPECT_EQ(dialogs.errors, Strings{"Erro no script tick: " + kTooDeep});
  EXPECT_EQ(game.Registers[1], "199") << "\"a\" and 199 ticks make 200 runs";
  EXPECT_FALSE(in.RunTimerActive());
  // The refusal shows on the line of the tick whose pause the timer fired into.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "   1: pausa= 150 <--- " + kTooDeep), 1);

  // Every nested run has ended: a new run starts from the bottom again.
  WriteScript("b", "inc 2\n");
  Run("b");
  EXPECT_EQ(game.Registers[2], "1");
  EXPECT_EQ(dialogs.errors.size(), 1u);
}

TEST_F(LimitsTest, TheLineLimitEndsARunawayLoop) {
  in.SetLineLimit(100);
  WriteScript("laco", ":topo\ninc 1\ngoto topo\n");
  Strings lines = Run("laco");
  EXPECT_EQ(dialogs.errors, Strings{"Erro no script laco: " + kTooManyLines});
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.back().ends_with(" <--- " + kTooManyLines)) << lines.back();
  EXPECT_FALSE(game.Running);
  // The label runs once, then "inc" and "goto" take two lines a turn: the 100th line is the 50th
  // "inc", and the "goto" after it is refused.
  EXPECT_EQ(game.Registers[1], "50");
}

TEST_F(LimitsTest, TheLineLimitCountsTheLinesOfEveryRunUntilItIsSetAgain) {
  WriteScript("tres", "inc 1\ninc 1\ninc 1\n");
  in.SetLineLimit(4);
  Run("tres");
  EXPECT_TRUE(dialogs.errors.empty()) << "three lines are within a limit of four";
  Run("tres");
  EXPECT_EQ(dialogs.errors, Strings{"Erro no script tres: " + kTooManyLines});
  EXPECT_EQ(game.Registers[1], "4");
  // Setting the limit starts the count again.
  in.SetLineLimit(3);
  Run("tres");
  EXPECT_EQ(game.Registers[1], "7");
  EXPECT_EQ(dialogs.errors.size(), 1u);
}

}  // namespace
}  // namespace varneth::testing
