// Re-entry: clicks, keys and label clicks that arrive while a command waits and pumps events.
#include <gtest/gtest.h>

#include "engine/text.h"
#include "support/game_fixture.h"

namespace varneth::testing {
namespace {

// Where the test commands note what they saw: the fixture's step record, so that lines, steps and
// event handlers appear in one list in the order they happened.
Strings* gNotes = nullptr;

// "marca text": notes the text.
void Mark(Interpreter& in) { gNotes->push_back(in.Args[1]); }

// "hora": notes the clock.
void NoteTime(Interpreter& in) { gNotes->push_back("t=" + IntText(in.platform.loop.NowMs())); }

// "adiar ticks,script": asks for a delayed run the way "recall" does.
void AskDelayedRun(Interpreter& in) {
  in.game.DelayedTicks = IntOr(in.Args[1], 0);
  in.game.DelayedScript = in.Args[2];
}

class ReentryTest : public GameFixture {
 protected:
  ReentryTest() {
    gNotes = &steps.calls;
    in.Commands().Register({"marca", {"marca"}, Mark});
    in.Commands().Register({"hora", {"hora"}, NoteTime});
    in.Commands().Register({"adiar", {"adiar"}, AskDelayedRun});
  }
};

// An interpreter on a loop of its own, whose clock starts at 0 and which no earlier case asked to
// quit: one per case of a table.
struct ClockedRun {
  ClockedRun(GameState& game, Shell& shell, Dialogs& dialogs, RecordingSteps& steps)
      : platform{loop, shell, dialogs}, in{game, platform} {
    steps.Attach(in);
    in.Commands().Register({"marca", {"marca"}, Mark});
  }
  // Queues a click whose handler only notes when it ran, and whether closing was requested.
  void ClickAt(int64_t ms) {
    loop.PostAt(ms, [this] {
      gNotes->push_back("clique t=" + IntText(loop.NowMs()) +
                        (loop.QuitRequested() ? " quit" : ""));
    });
  }
  HeadlessEventLoop loop;
  Platform platform;
  Interpreter in;
};

TEST_F(ReentryTest, ClickDuringAWaitRunsWhenTheWaitPumpsEvents) {
  struct Case {
    std::string line;
    int64_t clickAt;
    int64_t endsAt;
    Strings notes;
  };
  const Strings end = {"RefreshScreens", "SaveGameState"};
  const Case cases[] = {
      {"pausa= 100", 300, 1000, Join({"ScriptStartReset", "clique t=300", "depois"}, end)},
      // Events are pumped before each 10 ms step, not after the last one.
      {"pause= 10", 0, 100, Join({"ScriptStartReset", "clique t=0", "depois"}, end)},
      {"pause= 10", 35, 100, Join({"ScriptStartReset", "clique t=40", "depois"}, end)},
      {"pause= 10", 95, 100, Join(Join({"ScriptStartReset", "depois"}, end), {"clique t=100"})},
      {"delay 20", 5, 20, Join({"ScriptStartReset", "clique t=5", "depois"}, end)},
      // "off" lets nothing through: the click waits for the end of the run.
      {"pausa= 100,off", 300, 1000,
       Join(Join({"ScriptStartReset", "depois"}, end), {"clique t=1000"})},
      {"delay 20,off", 5, 20, Join(Join({"ScriptStartReset", "depois"}, end), {"clique t=20"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + " click at " + std::to_string(c.clickAt));
    ClockedRun run(game, shell, dialogs, steps);
    steps.calls.clear();
    WriteScript("a", c.line + "\nmarca depois\n");
    run.ClickAt(c.clickAt);
    run.in.RunScript("a", -1);
    EXPECT_EQ(steps.calls, c.notes);
    EXPECT_EQ(run.loop.NowMs(), c.endsAt);
  }
}

TEST_F(ReentryTest, ScriptClickedDuringAPauseReplacesThePausedScript) {
  WriteScript("a", "pausa= 100\nmarca depois\n");
  WriteScript("b", "hora\n");
  loop.PostAt(300, [this] { in.RunScript("b", -1); });
  // The nested run leaves its last trace line in the shared line fields, so the pause line
  // reports it again when the pause returns.
  EXPECT_EQ(Run("a"), Join(Join(Header("a"), Header("b")), {"   0: hora ", "   0: hora "}));
  EXPECT_EQ(steps.calls, (Strings{"ScriptStartReset", "ScriptStartReset", "t=300", "RefreshScreens",
                                  "SaveGameState", "RefreshScreens", "SaveGameState"}));
  EXPECT_EQ(loop.NowMs(), 1000);  // the rest of the pause still elapses
  EXPECT_EQ(game.CurrentScript, "b");
  EXPECT_FALSE(game.Running);
}

TEST_F(ReentryTest, ScriptClickedAgainDuringItsOwnPauseStartsOver) {
  WriteScript("a", "marca a0\npausa= 10\nmarca a2\n");
  loop.PostAt(50, [this] { in.RunScript("a", -1); });
  Run("a");
  EXPECT_EQ(steps.calls,
            (Strings{"ScriptStartReset", "a0", "ScriptStartReset", "a0", "a2", "RefreshScreens",
                     "SaveGameState", "RefreshScreens", "SaveGameState"}));
  EXPECT_EQ(loop.NowMs(), 200);
}

TEST_F(ReentryTest, LabelClickWhileRunningContinuesTheInterruptedRunAfterTheLabel) {
  WriteScript("a", "pausa= 10\nmarca pulada\n:alvo\nmarca depois\n");
  loop.PostAt(30, [this] { in.ContinueAtLabel(":alvo"); });
  EXPECT_EQ(Run("a"), Join(Header("a", ":alvo "), {"   0: pausa= 10", "   3: marca "}));
  EXPECT_EQ(steps.calls,
            (Strings{"ScriptStartReset", "depois", "RefreshScreens", "SaveGameState"}));
  EXPECT_EQ(loop.NowMs(), 100);
}

TEST_F(ReentryTest, LabelClickWhileIdleRunsTheLineAfterTheLabel) {
  WriteScript("a", "marca a0\n:alvo\nmarca a2\n");
  Run("a");
  steps.calls.clear();
  game.LogName = "log";

  in.ContinueAtLabel(":nenhum");
  EXPECT_EQ(steps.calls, Strings{});

  in.ContinueAtLabel(":alvo&Prm=x");
  EXPECT_EQ(TakeTrace(), (Strings{"   2: marca "}));
  EXPECT_EQ(steps.calls, (Strings{"a2", "RefreshScreens", "SaveGameState"}));
  EXPECT_EQ(game.Params.Prm, "x");
  EXPECT_EQ(game.CurrentScript, "a");
  EXPECT_EQ(ReadFile("log.txt"), "alvo\r\n");
}

TEST_F(ReentryTest, FreshRunCancelsAPendingDelayedRun) {
  WriteScript("a", "adiar 3,b\nmarca a\n");
  WriteScript("b", "marca b\n");
  WriteScript("c", "marca c\n");
  loop.PostAt(700, [this] { in.RunScript("c", -1); });
  Run("a");
  EXPECT_EQ(steps.calls, (Strings{"ScriptStartReset", "a", "RefreshScreens", "SaveGameState",
                                  "ScriptStartReset", "c", "RefreshScreens", "SaveGameState"}));
  EXPECT_EQ(loop.NowMs(), 1000);
  EXPECT_EQ(game.CurrentScript, "c");
}

TEST_F(ReentryTest, StopStoresTheKeyNameOrTheButton) {
  struct Case {
    std::string line;
    int32_t key;
    std::string button;
    size_t reg;
    std::string stored;
  };
  const Case cases[] = {
      {"stop 5", 13, "", 5, "Enter"},     {"stop 5", 65, "", 5, "A"},
      {"break 5", 0, "btrg", 5, "btrg"},  {"stop 5", 0, "btlf", 5, "btlf"},
      {"stop abc", 13, "", 0, "Enter"},   {"stop 251", 13, "", 0, "Enter"},
      {"stop 250", 13, "", 250, "Enter"}, {"stop $tecla", 40, "", 9, "Down"},
      {"stop", 27, "", 0, "Esc"},
  };
  game.RegisterNames[9] = "tecla";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + " " + std::to_string(c.key) + c.button);
    game.Registers[c.reg].clear();
    steps.calls.clear();
    WriteScript("a", c.line + "\nmarca depois\n");
    loop.PostAt(loop.NowMs() + 40, [this, c] {
      game.LastKeyDown = c.key;
      game.PressedButton = c.button;
    });
    Run("a");
    EXPECT_EQ(game.Registers[c.reg], c.stored);
    EXPECT_EQ(game.LastKeyDown, 0);
    EXPECT_EQ(game.PressedButton, "");
    EXPECT_EQ(steps.calls,
              (Strings{"ScriptStartReset", "depois", "RefreshScreens", "SaveGameState"}));
  }
}

TEST_F(ReentryTest, StopWithNoEventThatCouldEverArriveEndsTheWait) {
  WriteScript("a", "stop 5\nmarca depois\n");
  game.Registers[5] = "antes";
  Run("a");
  EXPECT_EQ(game.Registers[5], "antes");
  EXPECT_EQ(steps.calls,
            (Strings{"ScriptStartReset", "depois", "RefreshScreens", "SaveGameState"}));
}

TEST_F(ReentryTest, EncerrarAsksToCloseAfterItsHalfSecondsAndLaterLinesStillRun) {
  struct Case {
    std::string line;
    int64_t clickAt;
    std::string clickSeen;
    int64_t endsAt;
  };
  const Case cases[] = {
      // Events are pumped once before waiting, then after each 500 ms step.
      {"encerrar 2", 250, "clique t=500", 1000}, {"terminate 2", 0, "clique t=0", 1000},
      {"encerrar", 4700, "clique t=5000", 5000}, {"encerrar abc", 4700, "clique t=5000", 5000},
      {"encerrar 0", 0, "clique t=0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ClockedRun run(game, shell, dialogs, steps);
    steps.calls.clear();
    WriteScript("a", c.line + "\nmarca depois\n");
    run.ClickAt(c.clickAt);
    run.in.RunScript("a", -1);
    EXPECT_TRUE(run.loop.QuitRequested());
    EXPECT_EQ(run.loop.NowMs(), c.endsAt);
    EXPECT_EQ(steps.calls, (Strings{"ScriptStartReset", c.clickSeen, "ShowClosingScreen", "depois",
                                    "RefreshScreens", "SaveGameState"}));
  }
}

}  // namespace
}  // namespace varneth::testing
