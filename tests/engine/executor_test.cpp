// Runs of the executor: fresh and continued runs, quiet runners, failures, delays, trigger and log.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/script_files.h"
#include "engine/text.h"
#include "support/game_fixture.h"

namespace varneth::testing {
namespace {

// Where the test commands note what they saw. The fixture points it at the step record, so lines
// and steps appear in one list in the order they happened.
Strings* gNotes = nullptr;

// "marca text": notes the text, so a test sees which lines ran and in which order.
void Mark(Interpreter& in) { gNotes->push_back(in.Args[1]); }

// "estado": notes the execution context as the line sees it.
void NoteState(Interpreter& in) {
  gNotes->push_back(std::string(in.game.Running ? "running " : "idle ") + in.game.CurrentScript +
                    ":" + IntText(in.game.CurrentLine));
}

// "hora": notes the clock.
void NoteTime(Interpreter& in) { gNotes->push_back("t=" + IntText(in.platform.loop.NowMs())); }

// "adiar ticks,script": asks for a delayed run the way "recall" does.
void AskDelayedRun(Interpreter& in) {
  in.game.DelayedTicks = IntOr(in.Args[1], 0);
  in.game.DelayedScript = in.Args[2];
}

// "msg= text": stands in for the message command, whose argument is the whole rest of the line.
void Message(Interpreter& in) { gNotes->push_back("msg:" + in.Args[1]); }

void RegisterTestCommands(Interpreter& in, Strings& notes) {
  gNotes = &notes;
  in.Commands().Register({"marca", {"marca"}, Mark});
  in.Commands().Register({"estado", {"estado"}, NoteState});
  in.Commands().Register({"hora", {"hora"}, NoteTime});
  in.Commands().Register({"adiar", {"adiar"}, AskDelayedRun});
  in.Commands().Register({"msg=", {"msg="}, Message});
}

const std::string kEndLine = "<-Encerrou a execu\xE7\xE3o";
const std::string kRule(48, '=');

class ExecutorTest : public GameFixture {
 protected:
  ExecutorTest() { RegisterTestCommands(in, steps.calls); }
};

TEST_F(ExecutorTest, FreshRunAnnouncesScriptAndLabelsThenTracesEachLine) {
  WriteScript("sala", ":um\n  :dois  \n:tres quatro\n; fim de teste\n");
  EXPECT_EQ(
      Run("sala"),
      Join(Header("sala", ":um :dois "),
           {"   0: :um <-Refer\xEAncia na linha: 0 ", "   1: :dois <-Refer\xEAncia na linha: 1 ",
            "   2: :tres quatro <-Refer\xEAncia na linha: 2 ", "   3: ; fim de teste"}));
  EXPECT_EQ(game.CurrentScript, "sala");
  EXPECT_EQ(game.ScriptLines.size(), 4u);
}

TEST_F(ExecutorTest, FreshRunResetsTheContextBeforeTheFirstLine) {
  WriteScript("a", "estado\n");
  game.Params.Prm = "velho";
  game.Params.Pty = "3";
  game.GosubScript = "sub";
  game.GosubLine = 5;
  game.CurrentLine = 40;
  Run("a");
  EXPECT_EQ(steps.calls,
            (Strings{"ScriptStartReset", "running a:0", "RefreshScreens", "SaveGameState"}));
  EXPECT_FALSE(game.Running);
  EXPECT_EQ(game.Params.Prm, "");
  EXPECT_EQ(game.Params.Pty, "");
  EXPECT_EQ(game.GosubScript, "");
  EXPECT_EQ(game.GosubLine, -1);
}

TEST_F(ExecutorTest, MissingScriptRunsTheOldLinesFromTheTopUnderTheNewName) {
  WriteScript("a", "estado\nmarca a1\n");
  Run("a");
  steps.calls.clear();
  EXPECT_EQ(Run("nada&Prm=x"),
            (Strings{"N\xE3o encontrei o script: nada.scp", "", "   0: estado ", "   1: marca "}));
  EXPECT_EQ(steps.calls, (Strings{"ScriptStartReset", "running nada:0", "a1", "RefreshScreens",
                                  "SaveGameState"}));
  EXPECT_EQ(game.CurrentScript, "nada");
  EXPECT_EQ(game.Params.Prm, "x");
}

TEST_F(ExecutorTest, ParametersAreSplitOffAndTheLastClickLandsInRegisters) {
  WriteScript("alvo", "marca #7\nmarca #8\n");
  game.LastClick = {12, 34};
  EXPECT_EQ(Run("alvo&Prm=ol\xE1&Ptx=7&Pty=8"),
            Join(Header("alvo"), {"   0: marca ", "   1: marca "}));
  // The registers hold the click before the first line runs.
  EXPECT_EQ(steps.calls,
            (Strings{"ScriptStartReset", "12", "34", "RefreshScreens", "SaveGameState"}));
  EXPECT_EQ(game.Params.Prm, "ol\xE1");
  EXPECT_EQ(game.Params.Prx, "");
  EXPECT_EQ(game.Params.Pry, "");
  EXPECT_EQ(game.Params.Ptx, "7");
  EXPECT_EQ(game.Params.Pty, "8");
  EXPECT_EQ(game.CurrentScript, "alvo");
}

TEST_F(ExecutorTest, PlaceholderIsResolvedAfterTheParametersAreSplitOff) {
  WriteScript("praia", "estado\n");
  game.CurrentLocation = "praia";
  EXPECT_EQ(Run("@pos&Prm=1"), Join(Header("praia"), {"   0: estado "}));
  EXPECT_EQ(game.CurrentScript, "praia");
  EXPECT_EQ(game.Params.Prm, "1");
}

TEST_F(ExecutorTest, ContinuedRunGoesOnWithTheLoadedLinesWithoutReset) {
  WriteScript("a", "marca a0\nestado\nmarca a2\n");
  for (int32_t start : {0, 1}) {
    SCOPED_TRACE(start);
    Run("a");
    steps.calls.clear();
    game.Params.Prm = "fica";
    trace.clear();
    in.RunScript("outro", start);
    Strings lines = {"   0: marca ", "   1: estado ", "   2: marca "};
    Strings notes = {"a0", "idle a:1", "a2", "RefreshScreens", "SaveGameState"};
    lines.erase(lines.begin(), lines.begin() + start);
    notes.erase(notes.begin(), notes.begin() + start);
    EXPECT_EQ(TakeTrace(), lines);
    EXPECT_EQ(steps.calls, notes);
    EXPECT_EQ(game.CurrentScript, "a");
    EXPECT_EQ(game.Params.Prm, "fica");
  }
}

TEST_F(ExecutorTest, FimEndsTheScriptAndTheRunStillRefreshesAndSaves) {
  struct Case {
    std::string word;
    Strings trace;
    Strings notes;
  };
  const Case cases[] = {
      {"fim",
       {"   0: marca ", "   1: fim " + kEndLine, kRule, ""},
       {"ScriptStartReset", "antes", "RefreshScreens", "SaveGameState"}},
      {"end",
       {"   0: marca ", "   1: end " + kEndLine, kRule, ""},
       {"ScriptStartReset", "antes", "RefreshScreens", "SaveGameState"}},
      {"   fim",
       {"   0: marca ", "   1: fim " + kEndLine, kRule, ""},
       {"ScriptStartReset", "antes", "RefreshScreens", "SaveGameState"}},
      // Keywords match case-sensitively: this word is no command and the script goes on.
      {"FIM",
       {"   0: marca ", "   1: FIM ", "   2: marca "},
       {"ScriptStartReset", "antes", "depois", "RefreshScreens", "SaveGameState"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    steps.calls.clear();
    WriteScript("a", "marca antes\n" + c.word + "\nmarca depois\n");
    EXPECT_EQ(Run("a"), Join(Header("a"), c.trace));
    EXPECT_EQ(steps.calls, c.notes);
    EXPECT_FALSE(game.Running);
  }
}

TEST_F(ExecutorTest, StepsRunAtTheirPointsAroundTheLines) {
  WriteScript("a", "marca linha\n");
  const Strings end = {"fim 1", "fim 2", "evento", "depois"};
  struct Case {
    int32_t start;
    Strings calls;
  };
  const Case cases[] = {
      {-1, Join({"inicio", "nova 1 a", "nova 2", "linha"}, end)},
      {0, Join({"inicio", "linha"}, end)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    Strings calls;
    Interpreter other{game, platform};
    RegisterTestCommands(other, calls);
    auto note = [&calls](const char* name) {
      return [&calls, name](Interpreter&) { calls.push_back(name); };
    };
    // Steps of one point run in the order they were added; a fresh run's steps see its script.
    other.steps.Add(RunPoint::kEndOfRun, "fim 1", note("fim 1"));
    other.steps.Add(RunPoint::kFreshRun, "nova 1", [&calls](Interpreter& in) {
      calls.push_back("nova 1 " + in.game.CurrentScript);
    });
    other.steps.Add(RunPoint::kRunStart, "inicio", note("inicio"));
    other.steps.Add(RunPoint::kEndOfRun, "fim 2", note("fim 2"));
    other.steps.Add(RunPoint::kFreshRun, "nova 2", note("nova 2"));
    other.steps.Add(RunPoint::kAfterEndOfRun, "depois", note("depois"));
    game.CurrentScript = "outro";
    LoadScriptLines(game, "a", game.ScriptLines);
    // An event queued before the run shows where the run lets events through.
    loop.Post([&calls] { calls.push_back("evento"); });
    other.RunScript("a", c.start);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(other.steps.Names(RunPoint::kFreshRun), (Strings{"nova 1", "nova 2"}));
  }
}

TEST_F(ExecutorTest, QuietRunLoadsAndRunsTheScriptWithoutTraceResetOrSaving) {
  WriteScript("a", "marca a0\n");
  WriteScript("q", "estado\nmarca q1\n");
  Run("a");
  steps.calls.clear();
  game.CurrentLine = 9;

  in.RunScriptQuiet("nada");
  EXPECT_EQ(game.ScriptLines, (Strings{"marca a0"}));
  EXPECT_EQ(game.CurrentLine, 9);

  in.RunScriptQuiet("q");
  EXPECT_EQ(steps.calls, (Strings{"idle a:0", "q1"}));
  EXPECT_EQ(TakeTrace(), Strings{});
  EXPECT_EQ(game.ScriptLines, (Strings{"estado", "marca q1"}));
  EXPECT_EQ(game.CurrentScript, "a");
  EXPECT_EQ(game.CurrentLine, 2);
  EXPECT_FALSE(game.Running);

  // Unlike the side runner, the quiet run stops where "fim" moved CurrentLine.
  WriteScript("q", "marca q0\nfim\nmarca q2\n");
  steps.calls.clear();
  in.RunScriptQuiet("q");
  EXPECT_EQ(steps.calls, (Strings{"q0"}));
}

TEST_F(ExecutorTest, QuietRunInScrambledModeNeedsBothFilesAndReadsTheScrambledOne) {
  WriteScript("a", "marca a0\n");
  Run("a");
  steps.calls.clear();
  game.Settings[91] = "x";
  WriteScript("q", "marca plano\n");
  in.RunScriptQuiet("q");
  EXPECT_EQ(steps.calls, Strings{});
  EXPECT_EQ(game.ScriptLines, (Strings{"marca a0"}));
  EXPECT_EQ(dialogs.errors, Strings{});

  WriteFile("q.scx", ScrambleLines({"marca embaralhado"}));
  in.RunScriptQuiet("q");
  EXPECT_EQ(steps.calls, (Strings{"embaralhado"}));
}

TEST_F(ExecutorTest, SideRunnerUsesItsOwnLinesAndRestoresCurrentLine) {
  WriteScript("a", "marca a0\n");
  WriteScript("lado", "estado\nmarca l1\n");
  Run("a");
  steps.calls.clear();
  game.CurrentLine = 7;

  in.RunLinesQuietly("nada");
  EXPECT_EQ(game.CurrentLine, 7);

  in.RunLinesQuietly("lado");
  EXPECT_EQ(steps.calls, (Strings{"idle a:0", "l1"}));
  EXPECT_EQ(TakeTrace(), Strings{});
  EXPECT_EQ(game.CurrentLine, 7);
  EXPECT_EQ(game.ScriptLines, (Strings{"marca a0"}));
  EXPECT_EQ(game.CurrentScript, "a");
}

// A side run that switches scripts ("script") leaves the interrupted run in its own script: it
// goes on after its own line, not in the middle of the other one.
TEST_F(ExecutorTest, SideRunnerThatSwitchesScriptsResumesTheInterruptedScript) {
  in.Commands().Register(
      {"lateral", {"lateral"}, [](Interpreter& in) { in.RunLinesQuietly("lado"); }});
  WriteScript("a", "marca a0\nlateral\nestado\nmarca a3\n");
  WriteScript("lado", "marca l0\nscript outro\nmarca l2\n");
  WriteScript("outro", "marca o0\nmarca o1\nmarca o2\nmarca o3\n");
  Run("a");
  EXPECT_EQ(steps.calls, (Strings{"ScriptStartReset", "a0", "l0", "l2", "running a:2", "a3",
                                  "RefreshScreens", "SaveGameState"}));
  EXPECT_EQ(game.CurrentScript, "a");
  EXPECT_EQ(game.ScriptLines.front(), "marca a0");
}

TEST_F(ExecutorTest, SideRunnerPassesEveryLineOfItsListEvenAfterFim) {
  WriteScript("a", "marca a0\n");
  WriteScript("lado", "marca l0\nfim\nmarca l2\n");
  Run("a");
  steps.calls.clear();
  game.CurrentLine = 3;
  in.RunLinesQuietly("lado");
  EXPECT_EQ(steps.calls, (Strings{"l0", "l2"}));
  EXPECT_EQ(game.CurrentLine, 3);
}

TEST_F(ExecutorTest, UnhandledFailureEndsTheRunSkipsItsEndStepsAndIsReportedOnce) {
  struct Case {
    std::string runName;
    std::string scp;
    bool scrambled;
  };
  const Case cases[] = {
      // The whole-line argument of the message commands reads any register number.
      {"f", "msg= #9999\nmarca depois\n", false},
      {"f&Ptx=9999", "marca depois\n", false},
      // Only the plain file exists, but scrambled mode reads the ".scx" one.
      {"f", "marca depois\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.runName + (c.scrambled ? " scrambled" : ""));
    steps.calls.clear();
    dialogs.errors.clear();
    game.Settings[SettingsLine::kScrambledMode] = c.scrambled ? "x" : "";
    WriteScript("f", c.scp);
    Run(c.runName);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_NE(dialogs.errors[0], "");
    // No line after the failure runs and nothing is refreshed or saved.
    EXPECT_EQ(steps.calls, (Strings{"ScriptStartReset"}));
    EXPECT_FALSE(game.Running);
  }
}

TEST_F(ExecutorTest, FailingLineEndsTheRunAfterTheLinesBeforeIt) {
  WriteScript("f", "marca f0\nmsg= #250\nmsg= #9999\nmarca f3\n");
  game.Registers[250] = "ultimo";
  Strings lines = Run("f");
  EXPECT_EQ(steps.calls, (Strings{"ScriptStartReset", "f0", "msg:ultimo"}));
  EXPECT_EQ(dialogs.errors.size(), 1u);
  // How the failure itself shows in the trace is the engine's choice; the lines before it are not.
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(Strings(lines.begin(), lines.begin() + 6),
            Join(Header("f"), {"   0: marca ", "   1: msg= "}));
  for (size_t i = 6; i < lines.size(); ++i) EXPECT_FALSE(StartsWith(lines[i], "   3:"));
}

TEST_F(ExecutorTest, NestedRunThatFailsEndsTheRunItInterruptedToo) {
  WriteScript("a", "pausa= 10\nmarca depois\n");
  WriteScript("falha", "marca f0\nmsg= #9999\nmarca f2\n");
  loop.PostAt(30, [this] { in.RunScript("falha", -1); });
  Run("a");
  // The failing run skips its end steps; the interrupted one ends with its own.
  EXPECT_EQ(steps.calls, (Strings{"ScriptStartReset", "ScriptStartReset", "f0", "RefreshScreens",
                                  "SaveGameState"}));
  EXPECT_EQ(dialogs.errors.size(), 1u);
  EXPECT_FALSE(game.Running);
}

TEST_F(ExecutorTest, DelayedRunStartsAfterItsHalfSecondTicks) {
  WriteScript("a", "adiar 2,b\nmarca a\n");
  WriteScript("b", "hora\n");
  std::vector<std::string> lines = Run("a");
  EXPECT_EQ(steps.calls,
            (Strings{"ScriptStartReset", "a", "RefreshScreens", "SaveGameState", "ScriptStartReset",
                     "t=1000", "RefreshScreens", "SaveGameState"}));
  EXPECT_EQ(lines, Join(Join(Header("a"), {"   0: adiar ", "   1: marca "}),
                        Join(Header("b"), {"   0: hora "})));
  EXPECT_EQ(game.CurrentScript, "b");
  EXPECT_EQ(game.DelayedTicks, 0);
}

TEST_F(ExecutorTest, TriggerTakesOverTheRunThatCountsItDown) {
  WriteScript("a", "estado\n");
  WriteScript("b", "estado\n");
  WriteScript("gatilho", "estado\n");
  game.LogName = "log";
  game.TriggerScript = "gatilho";
  game.TriggerCount = 2;

  Run("a");
  EXPECT_EQ(game.TriggerCount, 1);
  EXPECT_EQ(Run("b"), Join(Header("gatilho"), {"   0: estado "}));
  EXPECT_EQ(game.TriggerCount, 0);
  Run("b");
  EXPECT_EQ(steps.calls,
            (Strings{"ScriptStartReset", "running a:0", "RefreshScreens", "SaveGameState",
                     "ScriptStartReset", "running gatilho:0", "RefreshScreens", "SaveGameState",
                     "ScriptStartReset", "running b:0", "RefreshScreens", "SaveGameState"}));
  // The log names the script that ran, after the trigger took over.
  EXPECT_EQ(ReadFile("log.txt"), "a\r\ngatilho\r\nb\r\n");
}

TEST_F(ExecutorTest, TriggerTurnsAContinuedRunIntoAFreshOne) {
  WriteScript("a", "marca a0\nmarca a1\n");
  WriteScript("gatilho", "estado\n");
  Run("a");
  game.TriggerScript = "gatilho";
  game.TriggerCount = 1;
  trace.clear();
  in.RunScript("a", 1);
  EXPECT_EQ(TakeTrace(), Join(Header("gatilho"), {"   0: estado "}));
  EXPECT_EQ(game.CurrentScript, "gatilho");
}

TEST_F(ExecutorTest, LogRecordsRequestedNamesUntilSwitchedOff) {
  WriteScript("liga", "logon diario\n");
  WriteScript("b", "; b\n");
  WriteScript("praia", "; praia\n");
  WriteScript("limpa", "logon clear\n");
  WriteScript("desliga", "logoff\n");
  game.CurrentLocation = "praia";

  Run("liga");
  EXPECT_EQ(game.LogName, "diario");
  Run("b&Prm=1");
  Run("@pos");
  // Names are logged as requested, before parameters and placeholders are applied.
  EXPECT_EQ(ReadFile("diario.txt"), "b&Prm=1\r\n@pos\r\n");

  Run("limpa");
  EXPECT_EQ(ReadFile("diario.txt"), "");
  EXPECT_EQ(game.LogName, "diario");
  Run("b");
  Run("desliga");
  EXPECT_EQ(game.LogName, "");
  Run("b");
  EXPECT_EQ(ReadFile("diario.txt"), "b\r\ndesliga\r\n");

  WriteScript("outro", "logon $arquivo\n");
  game.RegisterNames[3] = "arquivo";
  game.Registers[3] = "registro";
  Run("outro");
  Run("b");
  EXPECT_EQ(ReadFile("registro.txt"), "b\r\n");
}

TEST_F(ExecutorTest, LogClearCreatesAnEmptyLogFile) {
  WriteScript("limpa", "logon clear\n");
  game.LogName = "novo";
  in.RunScriptQuiet("limpa");  // a quiet run logs nothing itself
  EXPECT_TRUE(std::filesystem::exists(dir + "novo.txt"));
  EXPECT_EQ(ReadFile("novo.txt"), "");
}

}  // namespace
}  // namespace varneth::testing
