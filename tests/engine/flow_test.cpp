// Flow control in transcripts: jumps, conditions, the subroutine, switching scripts, delayed runs.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/script_files.h"
#include "engine/text.h"
#include "support/game_fixture.h"

namespace varneth::testing {
namespace {

// Forty-eight dashes. The trace prints this line around a subroutine: before the called script's
// header and after its return. For a gosub to a label, the label's name is appended to it.
const std::string kDashes(48, '-');
// Forty-eight equals signs. In the traces below, this line follows the line of a "fim" that ends
// the run, and an empty line comes after it.
const std::string kRule(48, '=');
// The text a "fim" line gets in the trace once the run has ended. kRule and an empty line follow
// it.
const std::string kEndLine = "<-Encerrou a execu\xE7\xE3o";

// Where the test commands note what they saw: the fixture's hook record, so that lines and the
// steps of runs appear in one list in the order they happened.
Strings* gNotes = nullptr;
// What "reescreve" writes over "a.scp".
std::string gNewScript;

// "hora text": notes the text and the clock.
void NoteTime(Interpreter& in) {
  // Args[1] is the first argument after the command word. The clock comes from the interpreter's
  // platform loop, so under the recall test's HeadlessEventLoop the time is virtual: "hora b" run
  // at 2100 ms notes "b t=2100".
  gNotes->push_back(in.Args[1] + " t=" + IntText(in.platform.loop.NowMs()));
}

// "reescreve": replaces the file of the script "a" on disk, as an author editing it would.
void RewriteScript(Interpreter& in) {
  // Binary mode keeps the "\r\n" endings of gNewScript as written. The file is always "a.scp",
  // whichever script runs the command.
  std::ofstream out(in.game.GameDir + "a.scp", std::ios::binary);
  out << gNewScript;
}

// Each TEST_F gets a fresh fixture, but the loops inside one test share it. That is why the loops
// clear registers, errors or hook records before each case.
class FlowTest : public GameFixture {
 protected:
  // gNotes points into this fixture's hook record, so "hora" notes land beside the run's steps. It
  // is set again for every test, since each test builds a new fixture.
  FlowTest() {
    gNotes = &steps.calls;
    // Register takes the command's name, its list of accepted words and the handler called with
    // the interpreter.
    in.Commands().Register({"hora", {"hora"}, NoteTime});
    in.Commands().Register({"reescreve", {"reescreve"}, RewriteScript});
    // With this name, "$destino" in a script expands to whatever register 9 holds. Tests put a
    // label, a script name or a register number there ("alvo", "b", "nada", "12").
    game.RegisterNames[9] = "destino";
  }

  // 251 empty registers, indexes 0 to 250. The condition tests treat 250 as valid and 251 as out
  // of range. This also wipes register 9, so tests set it after clearing.
  void ClearRegisters() { game.Registers.assign(251, std::string()); }

  // Runs `text` as the script "r" and returns its trace without the lines that announce it.
  Strings RunText(const std::string& text) {
    // The script is always "r", so RunText overwrites the previous case's file.
    WriteScript("r", text);
    Strings lines = Run("r");
    // Four header lines come before the first command line. If the first one is not the expected
    // announcement, the whole list is returned so the failing EXPECT shows it.
    if (lines.size() < 4 || lines[0] != "Executando script: r.scp") {
      ADD_FAILURE() << "the run did not announce r.scp";
      return lines;
    }
    return Strings(lines.begin() + 4, lines.end());
  }

  // Returns a reference, so tests can both read and assign registers through it.
  std::string& R(size_t i) { return game.Registers[i]; }
};

TEST_F(FlowTest, LoopJumpsBackToItsLabelUntilTheConditionFails) {
  WriteScript("r", "reg= 1,0\n:laco\ninc 1\nifreg< 1,3,laco\nreg= 2,fim\n");
  // After a jump the line after the label runs next; the label line itself is not run again.
  EXPECT_EQ(Run("r"),
            Join(Header("r", ":laco "),
                 {"   0: reg= 1,0", "   1: :laco <-2x nas linhas: 1 3 ", "   2: inc 1",
                  "   3: ifreg< 1,3 <- saltoulaco", "   2: inc 1", "   3: ifreg< 1,3 <- saltoulaco",
                  "   2: inc 1", "   3: ifreg< 1,3 <- n\xE3o saltou", "   4: reg= 2,fim"}));
  // Three increments ran: 0 to 1, 1 to 2, 2 to 3.
  EXPECT_EQ(R(1), "3");
  EXPECT_EQ(R(2), "fim");
}

TEST_F(FlowTest, GotoContinuesAfterTheLabel) {
  struct Case {
    std::string name;
    std::string script;
    Strings trace;
    std::string one, two;  // registers 1 and 2 afterwards
  };
  const Case cases[] = {
      {"forward",
       "goto alvo\nreg= 1,pulada\n:alvo\nreg= 2,chegou\n",
       {"   0: goto alvo", "   3: reg= 2,chegou"},
       "",
       "chegou"},
      {"label from a name",
       "goto $destino\nreg= 1,pulada\n:alvo\nreg= 2,chegou\n",
       {"   0: goto alvo", "   3: reg= 2,chegou"},
       "",
       "chegou"},
      {"label from a reference",
       "goto #9\nreg= 1,pulada\n:alvo\nreg= 2,chegou\n",
       {"   0: goto alvo", "   3: reg= 2,chegou"},
       "",
       "chegou"},
      {"missing label",
       "goto nada\nreg= 1,seguiu\n",
       {"   0: goto nada <--- n\xE3o existe este label", "   1: reg= 1,seguiu"},
       "seguiu",
       ""},
      // A label named like a command is only a label: the line after it runs.
      {"label named fim",
       "goto fim\nreg= 1,pulada\n:fim\nreg= 2,chegou\n",
       {"   0: goto fim", "   3: reg= 2,chegou"},
       "",
       "chegou"},
      // Nothing follows a label on the last line: the jump ends the run, with no error.
      {"label on the last line",
       "goto ultimo\nreg= 1,pulada\n:ultimo\n",
       {"   0: goto ultimo"},
       "",
       ""},
      {"conditional jump to the last line",
       "ifreg= 5,,ultimo\nreg= 1,pulada\n:ultimo\n",
       {"   0: ifreg= 5, <- saltouultimo"},
       "",
       ""},
  };
  // Register 9 is set after ClearRegisters, because clearing would wipe it. Errors are cleared so
  // the last check covers only this case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearRegisters();
    R(9) = "alvo";
    dialogs.errors.clear();
    EXPECT_EQ(RunText(c.script), c.trace);
    EXPECT_EQ(R(1), c.one);
    EXPECT_EQ(R(2), c.two);
    // Even a missing label only marks the trace line: no error dialog is raised and the next line
    // runs.
    EXPECT_EQ(dialogs.errors, Strings{});
  }
}

TEST_F(FlowTest, ConditionsThatJump) {
  struct Case {
    std::string model;
    std::string five;  // register 5
    std::string line;
    bool jumps;
    std::string trace;
  };
  // "ifreg=" compares texts exactly, so "07" is not "7" and "ABC" is not "abc". "ifreg>" and
  // "ifreg<" compare integers, with non-integers as 0, so "texto" > -1 holds. With "ifmodo= ," the
  // empty argument is traced as 1 and compared as 1.
  const Case cases[] = {
      {"1", "abc", "ifreg= 5,abc,alvo", true, "ifreg= 5,abc <- saltoualvo"},
      {"1", "abc", "ifreg= 5,ABC,alvo", false, "ifreg= 5,ABC <- n\xE3o saltou"},
      {"1", "", "ifreg= 5,,alvo", true, "ifreg= 5, <- saltoualvo"},
      {"1", "07", "ifreg= 5,7,alvo", false, "ifreg= 5,7 <- n\xE3o saltou"},
      {"1", "abd", "ifreg# 5,abc,alvo", true, "ifreg# 5,abc <- saltoualvo"},
      {"1", "abc", "ifreg# 5,abc,alvo", false, "ifreg# 5,abc <- n\xE3o saltou"},
      {"1", "4", "ifreg> 5,3,alvo", true, "ifreg> 5,3 <- saltoualvo"},
      {"1", "3", "ifreg> 5,3,alvo", false, "ifreg> 5,3 <- n\xE3o saltou"},
      // Texts that are no integers count as 0.
      {"1", "texto", "ifreg> 5,-1,alvo", true, "ifreg> 5,-1 <- saltoualvo"},
      {"1", "texto", "ifreg> 5,0,alvo", false, "ifreg> 5,0 <- n\xE3o saltou"},
      {"1", "1", "ifreg> 5,abc,alvo", true, "ifreg> 5,abc <- saltoualvo"},
      {"1", "9", "ifreg< 5,10,alvo", true, "ifreg< 5,10 <- saltoualvo"},
      {"1", "10", "ifreg< 5,10,alvo", false, "ifreg< 5,10 <- n\xE3o saltou"},
      {"1", "abc", "ifreg= $cinco,$valor,$destino", true, "ifreg= 5,abc <- saltoualvo"},
      {"1", "abc", "ifreg= 251,abc,alvo", false, "ifreg= 251,abc <--- registrador fora de faixa"},
      {"1", "abc", "ifreg= 250,,alvo", true, "ifreg= 250, <- saltoualvo"},
      {"1", "abc", "ifreg= 5,abc,nada", false,
       "ifreg= 5,abc <- saltounada <--- n\xE3o existe este label"},
      {"1", "", "ifmodo= 1,alvo", true, "ifmodo= 1 <- saltoualvo"},
      {"1", "", "ifmodelo= 1,alvo", true, "ifmodelo= 1 <- saltoualvo"},
      {"1", "", "ifmodo= 2,alvo", false, "ifmodo= 2 <- n\xE3o saltou"},
      {"2", "", "ifmodelo= 2,alvo", true, "ifmodelo= 2 <- saltoualvo"},
      {"1", "", "ifmodo= ,alvo", true, "ifmodo= 1 <- saltoualvo"},
      {"3", "", "ifmodo= ,alvo", false, "ifmodo= 1 <- n\xE3o saltou"},
      {"4", "4", "ifmodo= #5,$destino", true, "ifmodo= 4 <- saltoualvo"},
      // The model's text is compared as written, whatever model it names.
      {"7", "", "ifmodo= 7,alvo", true, "ifmodo= 7 <- saltoualvo"},
      {"01", "", "ifmodo= 1,alvo", false, "ifmodo= 1 <- n\xE3o saltou"},
  };
  // These names let "$cinco" expand to 5 and "$valor" to register 6's "abc".
  game.RegisterNames[5] = "cinco";
  game.RegisterNames[6] = "valor";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model + " " + c.line);
    ClearRegisters();
    R(5) = c.five;
    R(6) = "abc";
    R(9) = "alvo";
    // Sets the model text that "ifmodo=" and "ifmodelo=" compare their argument with.
    game.RecordDisplayModel(c.model);
    Strings lines = RunText(c.line + "\nreg= 1,seguiu\n:alvo\nreg= 2,chegou\n");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "   0: " + c.trace);
    if (c.jumps) {
      ASSERT_GE(lines.size(), 2u);
      EXPECT_EQ(lines[1], "   3: reg= 2,chegou");
    }
    EXPECT_EQ(R(1), c.jumps ? "" : "seguiu");
    EXPECT_EQ(R(2), "chegou");
  }
}

// These conditions run the command named after their comparison arguments instead of jumping. The
// line after the condition always runs.
TEST_F(FlowTest, ConditionsThatExecuteACommand) {
  struct Case {
    std::string five;  // register 5
    std::string line;
    Strings trace;
    // Defaults fit the commonest case: "reg=,1,feito" writes "feito" into register 1.
    size_t reg = 1;
    std::string value = "feito";  // register `reg` when the command ran
  };
  const std::string next = "   1: reg= 3,depois";
  // An executed command is traced as "Exec: " plus the command and its expanded arguments. A
  // skipped one shows the condition line with "+" before the command word. "if~" holds when the
  // register lies between both bounds, inclusive, compared as texts.
  const Case cases[] = {
      {"abc", "if= 5,abc,reg=,1,feito", {"Exec: reg= 1,feito", next}},
      {"abd", "if= 5,abc,reg=,1,feito", {"   0: if= 5,abc,+reg=,1,feito", next}, 1, ""},
      {"ABC", "if= 5,abc,reg=,1,feito", {"   0: if= 5,abc,+reg=,1,feito", next}, 1, ""},
      {"abd", "if# 5,abc,reg=,1,feito", {"Exec: reg= 1,feito", next}},
      {"abc", "if# 5,abc,reg=,1,feito", {"   0: if# 5,abc,+reg=,1,feito", next}, 1, ""},
      {"4", "if> 5,3,reg=,1,feito", {"Exec: reg= 1,feito", next}},
      {"3", "if> 5,3,reg=,1,feito", {"   0: if> 5,3,+reg=,1,feito", next}, 1, ""},
      {"-4", "if> 5,-5,reg=,1,feito", {"Exec: reg= 1,feito", next}},
      {"$A", "if> 5,9,reg=,1,feito", {"Exec: reg= 1,feito", next}},
      {"9", "if< 5,10,reg=,1,feito", {"Exec: reg= 1,feito", next}},
      {"10", "if< 5,10,reg=,1,feito", {"   0: if< 5,10,+reg=,1,feito", next}, 1, ""},
      {"3", "if~ 5,1,5,reg=,1,feito", {"Exec: reg= 1,feito", next}},
      {"10", "if~ 5,1,10,reg=,1,feito", {"Exec: reg= 1,feito", next}},
      // Bounds compare as texts: "9" comes after "10".
      {"9", "if~ 5,1,10,reg=,1,feito", {"   0: if~ 5,1,10,+reg=,1,feito", next}, 1, ""},
      {"0", "if~ 5,,5,reg=,1,feito", {"Exec: reg= 1,feito", next}},
      {"", "if~ 5,,5,reg=,1,feito", {"   0: if~ 5,,5,+reg=,1,feito", next}, 1, ""},
      {"0", "if~ 5,,,reg=,1,feito", {"Exec: reg= 1,feito", next}},
      // Every argument after the register is expanded before the command gets it.
      {"abc", "if= 5,$valor,reg=,$destino,feito", {"Exec: reg= 12,feito", next}, 12},
      {"abd", "if= 5,$valor,reg=,$destino,feito", {"   0: if= 5,abc,+reg=,12,feito", next}, 12, ""},
      {"abc", "if= $cinco,abc,reg=,1,feito", {"Exec: reg= 1,feito", next}},
      {"abc", "if= 5,abc,inc,1", {"Exec: inc 1", next}, 1, "1"},
      {"abc", "if= 5,abc,xyz,1", {"Exec: xyz ", next}, 1, ""},
      {"abc", "if= 5,abc,fim", {"Exec: fim " + kEndLine, kRule, ""}, 3, ""},
      {"", "if= 5,,reg=,1,feito", {"Exec: reg= 1,feito", next}},
      // The trace lists every argument, an empty value too.
      {"x", "if= 5,,reg=,1,feito", {"   0: if= 5,,+reg=,1,feito", next}, 1, ""},
      {"abc",
       "if= 251,abc,reg=,1,feito",
       {"   0: if= 251,abc,+reg=,1,feito <--- registrador fora de faixa", next},
       1,
       ""},
  };
  // Register names for "$cinco" and "$valor", as in the jump table.
  game.RegisterNames[5] = "cinco";
  game.RegisterNames[6] = "valor";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.five + " | " + c.line);
    ClearRegisters();
    R(5) = c.five;
    R(6) = "abc";
    // Here "$destino" expands to "12", so "reg=,$destino,feito" writes register 12.
    R(9) = "12";
    EXPECT_EQ(RunText(c.line + "\nreg= 3,depois\n"), c.trace);
    // Register 12 for the "$destino" cases. Register 3 for "fim", which ends the run before "reg=
    // 3,depois" can set it.
    EXPECT_EQ(R(c.reg), c.value);
  }
}

// Eight model texts times five digits give forty runs. A command runs only where the model text
// equals the digit.
TEST_F(FlowTest, DisplayModelConditionsExecuteInTheirModelOnly) {
  // Only the exact texts "0" to "4" name a model: "01", "7" and "" run none of the commands.
  for (const std::string model : {"0", "1", "2", "3", "4", "01", "7", ""}) {
    for (const std::string digit : {"0", "1", "2", "3", "4"}) {
      SCOPED_TRACE("model " + model + ", ifmod" + digit);
      ClearRegisters();
      game.RecordDisplayModel(model);
      const bool runs = model == digit;
      // A skipped "ifmodN" is traced only as its word and a blank, without its arguments.
      EXPECT_EQ(RunText("ifmod" + digit + " reg=,1,feito\nreg= 3,depois\n"),
                (Strings{runs ? "Exec: reg= 1,feito" : "   0: ifmod" + digit + " ",
                         "   1: reg= 3,depois"}));
      EXPECT_EQ(R(1), runs ? "feito" : "");
    }
  }
}

// Expansion applies to the arguments handed to the command: "$destino" becomes 12, so register 12
// is written and register 9 keeps "12".
TEST_F(FlowTest, DisplayModelConditionHandsOverExpandedArguments) {
  ClearRegisters();
  R(9) = "12";
  game.RecordDisplayModel("1");
  EXPECT_EQ(RunText("ifmod1 reg=,$destino,feito\n"), Strings{"Exec: reg= 12,feito"});
  EXPECT_EQ(R(12), "feito");
  EXPECT_EQ(R(9), "12");
}

// Both conditions are traced only as their word, and neither writes its register.
TEST_F(FlowTest, PlayModeConditionsNeverExecute) {
  ClearRegisters();
  EXPECT_EQ(RunText("ifma= reg=,1,x\nifgen= reg=,2,y\n"),
            (Strings{"   0: ifma= ", "   1: ifgen= "}));
  EXPECT_EQ(R(1), "");
  EXPECT_EQ(R(2), "");
}

// A jump finds its label in the lines loaded now, whatever the same line found before: in
// another script with the same jump at the same line, in a script rewritten between runs, and
// for a label named by a register whose value changes.
TEST_F(FlowTest, AJumpFindsItsLabelInTheLinesLoadedNow) {
  ClearRegisters();
  WriteScript("a", "goto fim\n:fim\nreg= 1,a\n");
  WriteScript("b", "goto fim\nreg= 2,pulada\n:fim\nreg= 3,b\n");
  Run("a");
  Run("b");
  EXPECT_EQ(R(1), "a");
  EXPECT_EQ(R(2), "");
  EXPECT_EQ(R(3), "b");

  // The rewritten a moves its label one line down. R(4) staying empty shows the jump used the new
  // file's label.
  WriteScript("a", "goto fim\nreg= 4,pulada\n:fim\nreg= 5,a\n");
  Run("a");
  EXPECT_EQ(R(4), "");
  EXPECT_EQ(R(5), "a");

  ClearRegisters();
  EXPECT_EQ(RunText("reg= 9,um\n:volta\ninc 1\ngoto $destino\n:um\nreg= 9,dois\ngoto volta\n"
                    ":dois\nreg= 2,fim\n"),
            (Strings{"   0: reg= 9,um", "   1: :volta <-2x nas linhas: 1 6 ", "   2: inc 1",
                     "   3: goto um", "   5: reg= 9,dois", "   6: goto volta", "   2: inc 1",
                     "   3: goto dois", "   8: reg= 2,fim"}));
  // "inc 1" ran on both passes through ":volta", so register 1 ends at 2.
  EXPECT_EQ(R(1), "2");
  EXPECT_EQ(R(2), "fim");
}

TEST_F(FlowTest, ExecutedGotoJumpsThroughTheConditionalPath) {
  for (const std::string line : {"if= 5,abc,goto,alvo", "ifmod1 goto,$destino"}) {
    SCOPED_TRACE(line);
    ClearRegisters();
    R(5) = "abc";
    R(9) = "alvo";
    game.RecordDisplayModel("1");
    EXPECT_EQ(RunText(line + "\nreg= 1,pulada\n:alvo\nreg= 2,chegou\n"),
              (Strings{"Exec: goto alvo", "   3: reg= 2,chegou"}));
    EXPECT_EQ(R(1), "");
  }
}

TEST_F(FlowTest, GosubToAScriptRunsItFromItsFirstLineAndReturnsAfterTheCall) {
  WriteScript("a", "reg= 1,a0\ngosub sub\nreg= 2,a2\n");
  WriteScript("sub", "getvar 3,Script\nreturn\nreg= 4,nunca\n");
  EXPECT_EQ(Run("a"),
            Join(Join(Join(Header("a"),
                           {"   0: reg= 1,a0", "   1: gosub sub <- script em subrotina", kDashes}),
                      Header("sub")),
                 {kDashes, "   0: getvar 3,sub", "   1: return  <- retorno ao script a na linha: 1",
                  kDashes, "   2: reg= 2,a2"}));
  EXPECT_EQ(R(3), "sub");
  EXPECT_EQ(R(4), "");
  EXPECT_EQ(R(2), "a2");
  EXPECT_EQ(game.CurrentScript, "a");
  // After the return GosubLine is back to -1, the value every test here shows when no subroutine
  // is held.
  EXPECT_EQ(game.GosubLine, -1);
}

// In a scrambled game the caller comes back from its ".scx" file; the subroutine itself is a
// plain script.
TEST_F(FlowTest, ReturnReadsAScrambledCallerAgain) {
  // This setting switches the game to scrambled files: a is written only as "a.scx", while sub
  // stays a plain ".scp".
  game.Settings[SettingsLine::kScrambledMode] = "x";
  WriteFile("a.scx", ScrambleLines({"reg= 1,a0", "gosub sub", "reg= 2,a2"}));
  WriteScript("sub", "return\n");
  Run("a");
  EXPECT_EQ(dialogs.errors, Strings{});
  EXPECT_EQ(R(2), "a2");
  EXPECT_EQ(game.CurrentScript, "a");
}

TEST_F(FlowTest, GosubToALabelOfTheSameScript) {
  WriteScript("a", "gosub :sub\nreg= 2,depois\nfim\n:sub\nreg= 3,sub\nreturn\n");
  // The label is reached as "goto" reaches it, so the line of dashes carries the label.
  EXPECT_EQ(Run("a"), Join(Header("a", ":sub "),
                           {"   0: gosub sub <- label em subrotina!", kDashes + "sub",
                            "   4: reg= 3,sub", "   5: return  <- retorno ao script a na linha: 0",
                            kDashes, "   1: reg= 2,depois", "   2: fim " + kEndLine, kRule, ""}));
  EXPECT_EQ(R(3), "sub");
  EXPECT_EQ(R(2), "depois");
  EXPECT_EQ(game.GosubLine, -1);
}

// "@pos" resolves to CurrentLocation, so the call goes to "praia". "ret" returns like "return".
// lines[4] is the first line after the four header lines.
TEST_F(FlowTest, GosubResolvesAPlaceholderAndReturnHasAShortForm) {
  WriteScript("a", "gosub @pos\nreg= 2,depois\n");
  WriteScript("praia", "getvar 3,Script\nret\n");
  game.CurrentLocation = "praia";
  Strings lines = Run("a");
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[4], "   0: gosub praia <- script em subrotina");
  EXPECT_EQ(R(3), "praia");
  EXPECT_EQ(R(2), "depois");
  EXPECT_EQ(game.CurrentScript, "a");
}

// In each case the subroutine rewrites a.scp before returning. Only a return from another script
// reads a again, so only there does the edited "reg= 2,novo" run.
TEST_F(FlowTest, ReturnReadsTheCallerAgainOnlyWhenItLeftTheScript) {
  struct Case {
    std::string name;
    std::string script;
    std::string edited;
    std::string two;
  };
  const Case cases[] = {
      {"from another script", "gosub sub\nreg= 2,velho\n", "gosub sub\r\nreg= 2,novo\r\n", "novo"},
      {"from a label", "gosub :sub\nreg= 2,velho\nfim\n:sub\nreescreve\nreturn\n",
       "gosub :sub\r\nreg= 2,novo\r\nfim\r\n:sub\r\nreescreve\r\nreturn\r\n", "velho"},
  };
  // Used by the first case. The label case has its own "reescreve" inside a.
  WriteScript("sub", "reescreve\nreturn\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearRegisters();
    WriteScript("a", c.script);
    gNewScript = c.edited;
    Run("a");
    EXPECT_EQ(R(2), c.two);
  }
}

// The second gosub is refused and the trace names the first caller, a. Its "return" still goes
// back to a, so "outra" never runs.
TEST_F(FlowTest, SecondGosubIsRefusedNamingTheFirstCaller) {
  WriteScript("a", "gosub sub\nreg= 2,a1\n");
  WriteScript("sub", "gosub outra\nreturn\n");
  WriteScript("outra", "reg= 5,nunca\n");
  EXPECT_EQ(Run("a"),
            Join(Join(Join(Header("a"), {"   0: gosub sub <- script em subrotina", kDashes}),
                      Header("sub")),
                 {kDashes, "   0: gosub  <--- j\xE1 existe gosub em execu\xE7\xE3o (a)",
                  "   1: return  <- retorno ao script a na linha: 0", kDashes, "   1: reg= 2,a1"}));
  EXPECT_EQ(R(5), "");
  EXPECT_EQ(R(2), "a1");
}

TEST_F(FlowTest, GosubToAMissingLabelStillHoldsTheSubroutine) {
  WriteScript("a", "gosub :nada\ngosub sub\nreg= 1,x\n");
  WriteScript("sub", "reg= 5,nunca\n");
  EXPECT_EQ(Run("a"),
            Join(Header("a"),
                 {"   0: gosub nada <- label em subrotina!",
                  kDashes + "nada <--- n\xE3o existe este label",
                  "   1: gosub  <--- j\xE1 existe gosub em execu\xE7\xE3o (a)", "   2: reg= 1,x"}));
  EXPECT_EQ(game.GosubLine, 0);
  EXPECT_EQ(game.GosubScript, "a");
  EXPECT_EQ(R(5), "");
}

TEST_F(FlowTest, GosubAndReturnProblemsAreReportedAndTheScriptGoesOn) {
  struct Case {
    std::string line;
    std::string trace;
  };
  const Case cases[] = {
      {"gosub", "gosub  <--- n\xE3o informou o script/label"},
      {"gosub nada", "gosub nada <--- n\xE3o existe este script"},
      {"gosub $destino", "gosub nada <--- n\xE3o existe este script"},
      {"return", "return  <--- n\xE3o h\xE1 gosub em execu\xE7\xE3o!"},
      {"ret", "ret  <--- n\xE3o h\xE1 gosub em execu\xE7\xE3o!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ClearRegisters();
    R(9) = "nada";
    EXPECT_EQ(RunText(c.line + "\nreg= 1,seguiu\n"),
              (Strings{"   0: " + c.trace, "   1: reg= 1,seguiu"}));
    EXPECT_EQ(game.GosubLine, -1);
  }
}

// The switch starts b at its second line, so "reg= 3,primeira" never runs, and nothing after the
// switch in a runs.
TEST_F(FlowTest, ScriptSwitchesToAnotherScriptFromItsSecondLine) {
  WriteScript("a", "reg= 1,a0\nscript b\nreg= 2,nunca\n");
  WriteScript("b", "reg= 3,primeira\nreg= 4,segunda\n");
  // With a log name set, each script that starts is written to "log.txt" followed by "\r\n": here
  // "a" and then "b".
  game.LogName = "log";
  // The switch line goes to the trace when the script changes and again when the line ends.
  EXPECT_EQ(Run("a"), Join(Header("a"), {"   0: reg= 1,a0", "   1: script b", "   1: script b",
                                         "   1: reg= 4,segunda"}));
  EXPECT_EQ(R(3), "");
  EXPECT_EQ(R(4), "segunda");
  EXPECT_EQ(R(2), "");
  EXPECT_EQ(game.CurrentScript, "b");
  EXPECT_EQ(ReadFile("log.txt"), "a\r\nb\r\n");
}

// r runs as "r&Prx=7", and Prx keeps 7 through every case, the switches included. "&Prm=x" on the
// switch line sets Prm. A missing or unnamed script leaves CurrentScript "r" and runs r's next
// line.
TEST_F(FlowTest, ScriptNamesParametersPlaceholdersAndProblems) {
  struct Case {
    std::string line;
    Strings trace;
    std::string script;  // CurrentScript afterwards
    std::string prm, prx;
  };
  // "script @pos" keeps "@pos" in its trace, but switches to CurrentLocation, "b".
  const Case cases[] = {
      {"script b&Prm=x", {"   0: script b", "   0: script b", "   1: reg= 4,b1"}, "b", "x", "7"},
      {"script @pos", {"   0: script @pos", "   0: script @pos", "   1: reg= 4,b1"}, "b", "", "7"},
      {"script $destino", {"   0: script b", "   0: script b", "   1: reg= 4,b1"}, "b", "", "7"},
      {"script nada",
       {"   0: script nada <- script n\xE3o existe", "   1: reg= 2,seguiu"},
       "r",
       "",
       "7"},
      {"script",
       {"   0: script  <--- n\xE3o informou o nome do script", "   1: reg= 2,seguiu"},
       "r",
       "",
       "7"},
  };
  WriteScript("b", "reg= 3,b0\nreg= 4,b1\n");
  game.CurrentLocation = "b";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ClearRegisters();
    R(9) = "b";
    WriteScript("r", c.line + "\nreg= 2,seguiu\n");
    Strings lines = Run("r&Prx=7");
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(Strings(lines.begin() + 4, lines.end()), c.trace);
    EXPECT_EQ(game.CurrentScript, c.script);
    EXPECT_EQ(game.Params.Prm, c.prm);
    EXPECT_EQ(game.Params.Prx, c.prx);
  }
}

// "retscp" stores its name even when that script does not exist. "scriptcmd=" and "scpcmd=" change
// the dictionary only for an existing, named script.
TEST_F(FlowTest, ReturnScriptAndCommandDictionaryNames) {
  struct Case {
    std::string line;
    std::string trace;
    std::string returnScript;
    std::string dictionary;
  };
  const Case cases[] = {
      {"retscp b", "retscp b", "b", "antes"},
      {"retscp= b", "retscp= b", "b", "antes"},
      {"retscp $destino", "retscp b", "b", "antes"},
      // A script that does not exist is reported and kept all the same.
      {"retscp nada", "retscp nada <- n\xE3o existe este script", "nada", "antes"},
      {"scriptcmd= b", "scriptcmd= b", "antes", "b"},
      {"scpcmd= b", "scpcmd= b", "antes", "b"},
      {"scpcmd= $destino", "scpcmd= b", "antes", "b"},
      {"scriptcmd= nada", "scriptcmd= nada <--- n\xE3o existe este script", "antes", "antes"},
      {"scriptcmd=", "scriptcmd=  <--- n\xE3o especificou o script", "antes", "antes"},
  };
  // b is only a comment line: the cases need only that the file exists.
  WriteScript("b", "; b\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // No ClearRegisters here: register 9 is set directly, and only the two names are reset for
    // each case.
    R(9) = "b";
    game.ReturnScript = "antes";
    game.CommandDictionary = "antes";
    EXPECT_EQ(RunText(c.line + "\n"), Strings{"   0: " + c.trace});
    EXPECT_EQ(game.ReturnScript, c.returnScript);
    EXPECT_EQ(game.CommandDictionary, c.dictionary);
  }
}

// "proc" jumps when its first argument occurs in its second, case by case as written. An empty
// word jumps always. The trace shows the label on a jump and nothing after the word otherwise.
// "&Prm=7" sets Prm.
TEST_F(FlowTest, ProcJumpsWhenTheTextHoldsTheWord) {
  struct Case {
    std::string line;
    bool jumps;
    std::string trace;
    std::string prm;
  };
  const Case cases[] = {
      {"proc abc,xxabcxx,alvo", true, "proc alvo", ""},
      {"proc= abc,abc,alvo", true, "proc= alvo", ""},
      {"processa abc,abc,alvo", true, "processa alvo", ""},
      {"proc abc,xxABCxx,alvo", false, "proc ", ""},
      {"proc ,qualquer,alvo", true, "proc alvo", ""},
      {"proc ,,alvo", true, "proc alvo", ""},
      // The question mark becomes a blank before the word is looked for.
      {"proc a b,a?b,alvo", true, "proc alvo", ""},
      {"proc ?,abc?,alvo", false, "proc ", ""},
      {"proc $palavra,$frase,$destino", true, "proc alvo", ""},
      {"proc abc,abc,alvo&Prm=7", true, "proc alvo", "7"},
      {"proc abc,abc,nada", false, "proc nada <--- n\xE3o existe este label", ""},
  };
  // Names for "$palavra" and "$frase", which expand to "abc" and "xabcx"; "abc" occurs in "xabcx",
  // so that case jumps.
  game.RegisterNames[10] = "palavra";
  game.RegisterNames[11] = "frase";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ClearRegisters();
    R(9) = "alvo";
    R(10) = "abc";
    R(11) = "xabcx";
    Strings lines = RunText(c.line + "\nreg= 1,seguiu\n:alvo\nreg= 2,chegou\n");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "   0: " + c.trace);
    EXPECT_EQ(R(1), c.jumps ? "" : "seguiu");
    EXPECT_EQ(R(2), "chegou");
    EXPECT_EQ(game.Params.Prm, c.prm);
  }
}

TEST_F(FlowTest, QuestionFlagIsSetByProcAndConsumedByIfperg) {
  WriteScript("r",
              "proc xyz,onde fica?,alvo\n"
              "ifperg pergunta\n"
              "reg= 1,nao\n"
              ":pergunta\n"
              "reg= 2,sim\n"
              "ifperg= fim2\n"
              "proc xyz,onde fica?,alvo\n"
              "proc xyz,sem pergunta,alvo\n"
              "ifpergunta fim2\n"
              "reg= 3,fim\n"
              ":fim2\n");
  Strings lines = Run("r");
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(Strings(lines.begin() + 4, lines.end()),
            (Strings{"   0: proc ", "   1: ifperg pergunta", "   4: reg= 2,sim",
                     "   5: ifperg= ", "   6: proc ", "   7: proc ", "   8: ifpergunta ",
                     "   9: reg= 3,fim", "  10: :fim2 <-3x nas linhas: 5 8 10 "}));
  EXPECT_EQ(R(1), "");
  EXPECT_EQ(R(3), "fim");
  EXPECT_FALSE(game.QuestionFlag);
}

// The flag set by one run still holds in the next run, whichever "ifperg" form reads it. Each form
// jumps, passes "&Prm=3" to Prm and clears the flag.
TEST_F(FlowTest, QuestionFlagOutlivesTheScriptThatSetItForEveryIfpergForm) {
  for (const std::string word : {"ifperg", "ifpergunta", "ifperg?", "ifperg="}) {
    SCOPED_TRACE(word);
    ClearRegisters();
    RunText("proc xyz,quem?,nada\n");
    EXPECT_TRUE(game.QuestionFlag);
    Strings lines = RunText(word + " alvo&Prm=3\nreg= 1,seguiu\n:alvo\nreg= 2,chegou\n");
    EXPECT_EQ(lines, (Strings{"   0: " + word + " alvo", "   3: reg= 2,chegou"}));
    EXPECT_EQ(R(1), "");
    EXPECT_EQ(game.Params.Prm, "3");
    EXPECT_FALSE(game.QuestionFlag);
  }
}

// a starts at 100 ms. "recall 2,b" runs b 2000 ms later, at 2100, unless another run starts first.
// A click at 1100 runs c instead of b; a click at 2600 runs after b. The last recall wins, and
// "0", "abc" or an empty delay schedules nothing.
TEST_F(FlowTest, RecallRunsTheScriptAfterTheRunUnlessAFreshRunComesFirst) {
  struct Case {
    std::string lines;
    int64_t clickAt;  // a click that runs "c"; -1: none
    Strings notes;
  };
  // The hook record of one complete run of a: reset, its note, then refresh and save.
  const Strings aDone = {"ScriptStartReset", "a t=100", "RefreshScreens", "SaveGameState"};
  auto ran = [](const std::string& what) {
    return Strings{"ScriptStartReset", what, "RefreshScreens", "SaveGameState"};
  };
  const Case cases[] = {
      {"recall 2,b", -1, Join(aDone, ran("b t=2100"))},
      {"recall 2,$destino", -1, Join(aDone, ran("b t=2100"))},
      {"recall 2,b", 1100, Join(aDone, ran("c t=1100"))},
      {"recall 2,b", 2600, Join(Join(aDone, ran("b t=2100")), ran("c t=2600"))},
      {"recall 1,b\nrecall 3,c", -1, Join(aDone, ran("c t=3100"))},
      {"recall 0,b", -1, aDone},
      {"recall abc,b", -1, aDone},
      {"recall 2,b\nrecall ,b", -1, aDone},
      {"recall 1,b\nfim", -1,
       Join({"ScriptStartReset", "RefreshScreens", "SaveGameState"}, ran("b t=1100"))},
  };
  WriteScript("b", "hora b\n");
  WriteScript("c", "hora c\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines + " / click at " + std::to_string(c.clickAt));
    // Each case gets its own virtual clock and interpreter over the shared game, so no recall from
    // one case can fire in the next.
    HeadlessEventLoop clock;
    Platform timed{clock, shell, dialogs};
    Interpreter run{game, timed};
    steps.Attach(run);
    // "hora" must be registered again, since the fixture registered it only on `in`.
    run.Commands().Register({"hora", {"hora"}, NoteTime});
    R(9) = "b";
    steps.calls.clear();
    WriteScript("a", c.lines + "\nhora a\n");
    // The scripts run on virtual time: a at 100 ms, and the click at its own time.
    clock.PostAt(100, [&run] { run.RunScript("a", -1); });
    if (c.clickAt >= 0) clock.PostAt(c.clickAt, [&run] { run.RunScript("c", -1); });
    // Drives the virtual clock through the posted runs and any run a recall schedules.
    clock.Run(10000);
    EXPECT_EQ(steps.calls, c.notes);
  }
}

// Even with its arguments, recall's trace line holds only its word.
TEST_F(FlowTest, RecallTracesNothingButItsWord) {
  WriteScript("b", "; b\n");
  EXPECT_EQ(RunText("recall 0,b\n"), Strings{"   0: recall "});
}

// What the player is told when "if>" or "if<" meets a text that is no integer, on either side.
TEST_F(FlowTest, AComparisonOfNoIntegerNamesTheText) {
  // Unlike "ifreg>", where non-integers count as 0, "if>" and "if<" report the text: "abc" from
  // register 5 on the left, "3 " with its trailing blank on the right.
  const std::pair<const char*, const char*> cases[] = {
      {"if> 5,3,reg=,3,x", "Erro no script r: N\xFAmero inteiro inv\xE1lido: \"abc\""},
      {"if< 6,3 ,reg=,3,x", "Erro no script r: N\xFAmero inteiro inv\xE1lido: \"3 \""},
  };
  for (const auto& [line, message] : cases) {
    SCOPED_TRACE(line);
    R(5) = "abc";
    R(6) = "7";
    dialogs.errors.clear();
    RunText(std::string(line) + "\n");
    EXPECT_EQ(dialogs.errors, Strings{message});
  }
}

// Each line fails while running: a negative register, a text that is not an integer for "if>" or
// "if<" (empty register 7 or an empty argument included), or a failing executed command.
TEST_F(FlowTest, UnhandledFailureEndsTheRunAndKeepsEarlierChanges) {
  const std::string lines[] = {
      "ifreg= -1,a,alvo",
      "ifreg> -1,0,alvo",
      "ifreg# -2,a,alvo",
      "if= -1,a,reg=,3,x",
      "if# -1,a,reg=,3,x",
      "if~ -1,a,b,reg=,3,x",
      // "if>" and "if<" take only valid integers, on both sides.
      "if> 5,3,reg=,3,x",
      "if< 6,abc,reg=,3,x",
      "if> 7,3,reg=,3,x",
      "if< 6,3 ,reg=,3,x",
      "if< 6,,reg=,3,x",
      // A failure of the executed command ends the run in the same way.
      "if= 6,7,reg=,-1,x",
  };
  // For every failure, only the failure's one error is raised. "reg= 1,antes" stays done and
  // nothing after the failing line runs. The hooks show only the start reset, with no refresh or
  // save, and the game is left not running.
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    ClearRegisters();
    R(5) = "abc";
    R(6) = "7";
    steps.calls.clear();
    dialogs.errors.clear();
    RunText("reg= 1,antes\n" + line + "\nreg= 2,depois\n:alvo\nreg= 4,alvo\n");
    EXPECT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(R(1), "antes");
    EXPECT_EQ(R(2), "");
    EXPECT_EQ(R(3), "");
    EXPECT_EQ(R(4), "");
    EXPECT_EQ(steps.calls, Strings{"ScriptStartReset"});
    EXPECT_FALSE(game.Running);
  }
}

}  // namespace
}  // namespace varneth::testing
