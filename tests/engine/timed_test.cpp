// Timed scripts on the test clock: the RunTimer between the lines of a paused script, the trigger.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/script_files.h"
#include "engine/text.h"
#include "shell/game_loader.h"
#include "support/game_fixture.h"

namespace varneth::testing {
namespace {

// Where the test commands note what they saw: the fixture's hook record, so that lines and the
// steps of runs appear in one list in the order they happened.
Strings* gNotes = nullptr;

// "marca a,b,...": notes its arguments, separated by blanks.
void Mark(Interpreter& in) {
  std::string note;
  for (int i = 1; i <= 9 && !in.Args[i].empty(); ++i) note += (i > 1 ? " " : "") + in.Args[i];
  gNotes->push_back(note);
}

// "hora text": notes the text and the clock.
void NoteTime(Interpreter& in) {
  gNotes->push_back(in.Args[1] + " t=" + IntText(in.platform.loop.NowMs()));
}

// "estado": notes the execution context as the line sees it.
void NoteState(Interpreter& in) {
  gNotes->push_back(std::string(in.game.Running ? "running " : "idle ") + in.game.CurrentScript +
                    ":" + IntText(in.game.CurrentLine));
}

void RegisterTestCommands(Interpreter& in) {
  in.Commands().Register({"marca", {"marca"}, Mark});
  in.Commands().Register({"hora", {"hora"}, NoteTime});
  in.Commands().Register({"estado", {"estado"}, NoteState});
}

// An interpreter on a loop of its own, whose clock starts at 0: one per case of a table.
struct Clocked {
  Clocked(GameState& game, Shell& shell, Dialogs& dialogs, RecordingSteps& steps)
      : platform{loop, shell, dialogs}, in{game, platform} {
    steps.Attach(in);
    RegisterTestCommands(in);
  }
  HeadlessEventLoop loop;
  Platform platform;
  Interpreter in;
};

const Strings kRunEnd = {"RefreshScreens", "SaveGameState"};

class TimedTest : public GameFixture {
 protected:
  TimedTest() {
    gNotes = &steps.calls;
    RegisterTestCommands(in);
    game.RegisterNames[9] = "rotina";
  }

  void ClearRegisters() { game.Registers.assign(251, std::string()); }
  std::string& R(size_t i) { return game.Registers[i]; }
};

TEST_F(TimedTest, RuntimeRunsItsScriptEveryIntervalUntilStopped) {
  WriteScript("liga", "runtime 5,tick\n");
  WriteScript("tick", "hora tick\ninc 1\n");
  WriteScript("desliga", "runtime\n");
  Run("liga");
  EXPECT_TRUE(in.RunTimerActive());
  steps.calls.clear();

  loop.Run(12000);
  // Each tick continues the loaded lines of its script: no reset, but the end of a run.
  EXPECT_EQ(steps.calls, Join(Join({"tick t=5000"}, kRunEnd), Join({"tick t=10000"}, kRunEnd)));
  EXPECT_EQ(TakeTrace(), (Strings{"   0: hora ", "   1: inc 1", "   0: hora ", "   1: inc 1"}));
  EXPECT_EQ(R(1), "2");
  // The interrupted context comes back, with its lines read again.
  EXPECT_EQ(game.CurrentScript, "liga");
  EXPECT_EQ(game.ScriptLines, Strings{"runtime 5,tick"});

  Run("desliga");
  EXPECT_FALSE(in.RunTimerActive());
  steps.calls.clear();
  loop.Run(20000);
  EXPECT_EQ(steps.calls, Strings{});
  EXPECT_EQ(R(1), "2");
}

TEST_F(TimedTest, RuntimeIntervalScriptAndStopping) {
  struct Case {
    std::string lines;
    bool defaultScriptExists;
    bool active;
    int tick, standard, other;  // runs of "tick", "qc9jh7d" and "outro" within 4.5 seconds
  };
  const Case cases[] = {
      {"runtime 2,tick", false, true, 2, 0, 0},
      {"runtime= 2,tick", false, true, 2, 0, 0},
      {"runtime 2,$rotina", false, true, 2, 0, 0},
      // An invalid number of seconds counts as one second.
      {"runtime abc,tick", false, true, 4, 0, 0},
      {"runtime 2", true, true, 0, 2, 0},
      {"runtime 2", false, false, 0, 0, 0},
      // Enabled with an interval of 0, the timer never fires.
      {"runtime 0,tick", false, true, 0, 0, 0},
      {"runtime 2,tick\nruntime", false, false, 0, 0, 0},
      {"runtime 2,tick\nruntime off,tick", false, false, 0, 0, 0},
      // A script that does not exist changes nothing.
      {"runtime 3,tick\nruntime 1,nada", false, true, 1, 0, 0},
      {"runtime 3,tick\nruntime 1", false, true, 1, 0, 0},
      {"runtime 3,tick\nruntime 1,outro", false, true, 0, 0, 4},
  };
  WriteScript("tick", "inc 1\n");
  WriteScript("outro", "inc 3\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines + (c.defaultScriptExists ? " (qc9jh7d.scp)" : ""));
    std::filesystem::remove(dir + "qc9jh7d.scp");
    if (c.defaultScriptExists) WriteScript("qc9jh7d", "inc 2\n");
    ClearRegisters();
    R(9) = "tick";
    Clocked clocked(game, shell, dialogs, steps);
    WriteScript("liga", c.lines + "\n");
    clocked.in.RunScript("liga", -1);
    EXPECT_EQ(clocked.in.RunTimerActive(), c.active);
    clocked.loop.Run(4500);
    EXPECT_EQ(R(1), c.tick ? std::to_string(c.tick) : "");
    EXPECT_EQ(R(2), c.standard ? std::to_string(c.standard) : "");
    EXPECT_EQ(R(3), c.other ? std::to_string(c.other) : "");
  }
}

TEST_F(TimedTest, TickInterruptsAPausedScriptWhichResumesAtItsLine) {
  WriteScript("a", "runtime 1,tick\nhora a1\npausa= 250\nestado\nhora a4\n");
  WriteScript("tick", "estado\nhora tick\n");
  Run("a");
  // The tick's run is a continued run, and like every run it clears Running when it ends.
  const Strings tick1 = Join({"running tick:0", "tick t=1000"}, kRunEnd);
  const Strings tick2 = Join({"idle tick:0", "tick t=2000"}, kRunEnd);
  EXPECT_EQ(steps.calls, Join(Join(Join({"ScriptStartReset", "a1 t=0"}, tick1), tick2),
                              Join({"idle a:3", "a4 t=2500"}, kRunEnd)));
  EXPECT_EQ(game.CurrentScript, "a");
  EXPECT_EQ(game.ScriptLines.size(), 5u);
  EXPECT_EQ(dialogs.errors, Strings{});
}

TEST_F(TimedTest, ATickThatOutlastsTheIntervalIsNotInterruptedByTheNextOne) {
  // Each tick pauses 2.5 seconds with an interval of 1 second. The next tick comes once the
  // previous one has ended, never inside it: the ticks due meanwhile make one tick, at the next
  // step of the paused script, which then resumes at its line.
  WriteScript("a", "runtime 1,tick\nhora a1\npausa= 102\nestado\nhora a4\nruntime\n");
  WriteScript("tick", "hora entra\npausa= 250\nhora sai\n");
  Run("a");
  Strings notes;
  for (const std::string& call : steps.calls)
    if (call.find(" t=") != std::string::npos || call.starts_with("idle")) notes.push_back(call);
  EXPECT_EQ(notes, (Strings{"a1 t=0", "entra t=1000", "sai t=3500", "entra t=3510", "sai t=6010",
                            "idle a:3", "a4 t=6020"}));
  EXPECT_EQ(dialogs.errors, Strings{});
  EXPECT_EQ(game.CurrentScript, "a");
  EXPECT_FALSE(in.RunTimerActive());
}

// The interrupted script of a scrambled game comes back from its ".scx" file and goes on.
TEST_F(TimedTest, TickReadsAScrambledInterruptedScriptAgain) {
  game.Settings[SettingsLine::kScrambledMode] = "x";
  WriteFile("a.scx", ScrambleLines({"runtime 1,tick", "pausa= 150", "hora depois", "runtime"}));
  WriteScript("tick", "hora tick\n");
  Run("a");
  EXPECT_EQ(dialogs.errors, Strings{});
  EXPECT_NE(std::find(steps.calls.begin(), steps.calls.end(), "tick t=1000"), steps.calls.end());
  EXPECT_NE(std::find(steps.calls.begin(), steps.calls.end(), "depois t=1500"), steps.calls.end());
}

TEST_F(TimedTest, TriggerReplacesTheNthRunAndGettrigShowsTheCountDown) {
  WriteScript("arma", "trigger 3,gat\ngettrig 5\nmarca arma,#5\n");
  WriteScript("b", "gettrig 5\nmarca b,#5\n");
  WriteScript("gat", "gettrig 5\nmarca gat,#5\n");
  Strings notes;
  for (const char* name : {"arma", "b", "b", "b", "b"}) {
    steps.calls.clear();
    Strings lines = Run(name);
    ASSERT_EQ(steps.calls.size(), 4u);
    notes.push_back(steps.calls[1]);
    if (steps.calls[1].starts_with("gat")) {
      EXPECT_EQ(lines[0], "Executando script: gat.scp");
    }
  }
  EXPECT_EQ(notes, (Strings{"arma 3", "b 2", "b 1", "gat 0", "b 0"}));
  EXPECT_EQ(game.TriggerCount, 0);
}

TEST_F(TimedTest, TriggerCountScriptAndSwitchingOff) {
  struct Case {
    int32_t armed;  // a trigger on "gat" before the line
    std::string line;
    bool defaultScriptExists;
    int32_t count;  // TriggerCount after the line's run
    int firesOn;    // which of the next three runs of "b" the trigger replaces; 0: none
    std::string fires;
  };
  const Case cases[] = {
      {0, "trigger 1,gat", false, 1, 1, "gat"},
      {0, "trigger 2,gat", false, 2, 2, "gat"},
      {0, "gatilho 2,gat", false, 2, 2, "gat"},
      {0, "trigger= 3,gat", false, 3, 3, "gat"},
      {0, "gatilho= 2,gat", false, 2, 2, "gat"},
      {0, "trigger 2,$rotina", false, 2, 2, "gat"},
      {0, "trigger 2", true, 2, 2, "qc"},
      {0, "trigger 2", false, 0, 0, ""},
      {0, "trigger 0,gat", false, 0, 0, ""},
      {0, "trigger -2,gat", false, -2, 0, ""},
      {0, "trigger abc,gat", false, 0, 0, ""},
      {5, "trigger off,gat", false, 0, 0, ""},
      {5, "trigger ,gat", false, 0, 0, ""},
      // A script that does not exist switches an armed trigger off.
      {5, "trigger 2,nada", false, 0, 0, ""},
      {5, "trigger 2,outro", false, 2, 2, "outro"},
  };
  WriteScript("b", "marca b\n");
  WriteScript("gat", "marca gat\n");
  WriteScript("outro", "marca outro\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + (c.defaultScriptExists ? " (qc9jh7d.scp)" : ""));
    std::filesystem::remove(dir + "qc9jh7d.scp");
    if (c.defaultScriptExists) WriteScript("qc9jh7d", "marca qc\n");
    R(9) = "gat";
    game.TriggerCount = c.armed;
    game.TriggerScript = "gat";
    WriteScript("arma", c.line + "\n");
    Run("arma");
    EXPECT_EQ(game.TriggerCount, c.count);
    for (int run = 1; run <= 3; ++run) {
      SCOPED_TRACE(run);
      steps.calls.clear();
      Run("b");
      ASSERT_EQ(steps.calls.size(), 4u);
      EXPECT_EQ(steps.calls[1], run == c.firesOn ? c.fires : "b");
    }
  }
}

TEST_F(TimedTest, TickCountsTheTriggerDownAndMayFireIt) {
  WriteScript("a", "trigger 2,gat\nruntime 1,tick\npausa= 250\nhora a3\n");
  WriteScript("tick", "hora tick\n");
  WriteScript("gat", "hora gat\nestado\n");
  Strings lines = Run("a");
  // The second tick is taken over: a fresh run of the trigger's script, after which the paused
  // script is read again and goes on.
  EXPECT_EQ(steps.calls,
            Join(Join(Join({"ScriptStartReset", "tick t=1000"}, kRunEnd),
                      Join({"ScriptStartReset", "gat t=2000", "running gat:1"}, kRunEnd)),
                 Join({"a3 t=2500"}, kRunEnd)));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Executando script: gat.scp"), lines.end());
  EXPECT_EQ(game.TriggerCount, 0);
  EXPECT_EQ(game.CurrentScript, "a");
}

TEST_F(TimedTest, GettrigStoresTheCountInTheRegister) {
  struct Case {
    std::string line;
    size_t reg;
  };
  const Case cases[] = {
      {"gettrig 4", 4},   {"getrig 4", 4},      {"gettrig", 0},
      {"gettrig abc", 0}, {"gettrig 250", 250}, {"getrig $contador", 12},
  };
  game.RegisterNames[12] = "contador";
  WriteScript("gat", "; gat\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ClearRegisters();
    game.TriggerCount = 7;
    game.TriggerScript = "gat";
    WriteScript("a", c.line + "\n");
    Run("a");
    // The run itself counted the trigger down first.
    EXPECT_EQ(R(c.reg), "6");
  }
}

TEST_F(TimedTest, TimedCommandsTraceOnlyTheirWord) {
  WriteScript("tick", "; tick\n");
  WriteScript("gat", "; gat\n");
  WriteScript("a",
              "runtime 5,tick\nruntime= 0,tick\nruntime\ntrigger 3,gat\ngatilho off\n"
              "trigger= 2,nada\ngatilho= 9,gat\ngettrig 4\ngetrig\n");
  Strings lines = Run("a");
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(Strings(lines.begin() + 4, lines.end()),
            (Strings{"   0: runtime ", "   1: runtime= ", "   2: runtime ", "   3: trigger ",
                     "   4: gatilho ", "   5: trigger= ", "   6: gatilho= ", "   7: gettrig ",
                     "   8: getrig "}));
  EXPECT_EQ(R(4), "9");
}

TEST_F(TimedTest, GameLoadClearsTheTriggerAndStopsTheTimer) {
  Strings settings(110);
  settings[5] = "250";
  settings[11] = "900";
  settings[12] = "420";
  std::string ini;
  for (const std::string& l : settings) ini += l + "\r\n";
  WriteFile("jogo.ini", ini);
  std::string registers;
  for (int i = 0; i <= 250; ++i) registers += "\r\n";
  WriteFile("jogo.rgs", registers);
  WriteFile("jogo.obz", "");
  WriteFile("jogo.obx", "");
  WriteScript("a", "trigger 2,gat\nruntime 1,tick\n");
  WriteScript("b", "marca b\n");
  WriteScript("gat", "marca gat\n");
  WriteScript("tick", "marca tick\n");
  Run("a");
  ASSERT_EQ(game.TriggerCount, 2);
  ASSERT_TRUE(in.RunTimerActive());

  LoadGame(in, "jogo");
  EXPECT_EQ(game.TriggerCount, 0);
  EXPECT_EQ(game.TriggerScript, "");
  EXPECT_EQ(game.RuntimeScript, "");
  EXPECT_FALSE(in.RunTimerActive());
  steps.calls.clear();
  loop.Run(5000);
  Run("b");
  Run("b");
  EXPECT_EQ(steps.calls, Join(Join({"ScriptStartReset", "b"}, kRunEnd),
                              Join({"ScriptStartReset", "b"}, kRunEnd)));
}

TEST_F(TimedTest, GettrigOutsideTheRegistersEndsTheRun) {
  for (const std::string line : {"gettrig 251", "getrig -1"}) {
    SCOPED_TRACE(line);
    ClearRegisters();
    steps.calls.clear();
    dialogs.errors.clear();
    WriteScript("a", "reg= 1,antes\n" + line + "\nreg= 2,depois\n");
    Run("a");
    EXPECT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(R(1), "antes");
    EXPECT_EQ(R(2), "");
    EXPECT_EQ(steps.calls, Strings{"ScriptStartReset"});
  }
}

}  // namespace
}  // namespace varneth::testing
