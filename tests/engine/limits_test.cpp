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

// "clica script": a click that runs the script, queued as the player queues a click.
void Click(Interpreter& in) {
  in.platform.loop.Post([&in, script = in.Args[1]] { in.RunScript(script, -1); });
}

TEST_F(LimitsTest, RunsNestedByClicksDuringPausesStopAt200) {
  // Every run queues a click that runs it again and pauses, so the click's run starts inside the
  // pause. The click that would make the 201st run fails, and every run it interrupted ends.
  in.Commands().Register({"clica", {"clica"}, Click});
  WriteScript("fundo", "inc 1\nclica fundo\npausa= 2\ninc 2\n");
  Strings lines = Run("fundo");
  EXPECT_EQ(dialogs.errors, Strings{"Erro no script fundo: " + kTooDeep});
  EXPECT_EQ(game.Registers[1], "200");
  EXPECT_EQ(game.Registers[2], "") << "no interrupted run went on after its pause";
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.ends_with(" <--- " + kTooDeep); }),
            1);

  // Every nested run has ended: a new run starts from the bottom again.
  WriteScript("b", "inc 3\n");
  Run("b");
  EXPECT_EQ(game.Registers[3], "1");
  EXPECT_EQ(dialogs.errors.size(), 1u);
}

TEST_F(LimitsTest, ATimerDoesNotFireIntoItsOwnTick) {
  // The tick pauses longer than the timer's interval: the timer waits for the tick to end
  // instead of nesting a new one in its pause, and the tick stops it.
  WriteScript("a", "runtime 1,tick\npausa= 150\ninc 2\n");
  WriteScript("tick", "inc 1\npausa= 150\nruntime\n");
  Run("a");
  EXPECT_EQ(dialogs.errors, Strings{});
  EXPECT_EQ(game.Registers[1], "1");
  EXPECT_EQ(game.Registers[2], "1") << "the paused script went on after the tick";
  EXPECT_FALSE(in.RunTimerActive());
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
