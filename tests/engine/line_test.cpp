// Executing one line: trimming, comments and labels, the bar, cutting the word and the arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/text.h"
#include "support/game_fixture.h"

namespace varneth::testing {
namespace {

using Strings = std::vector<std::string>;

// What a command sees when it runs: its nine arguments and what is left of the line.
struct Call {
  Strings args;
  std::string rest;
};

// A test-only command family, "tst" and "tst=", that records the cut line and traces nothing.
class LineTest : public GameFixture {
 protected:
  LineTest() {
    recorded_ = &calls;
    in.Commands().Register({"tst", {"tst", "tst="}, Record});
    game.Registers[0] = "zero";
    game.Registers[5] = "cinco";
    game.Registers[7] = "#5";
    game.Registers[10] = "dez";
    game.Registers[249] = "pen\xFAltimo";
    game.Registers[250] = "\xFAltimo";
  }
  ~LineTest() override { recorded_ = nullptr; }

  // Executes `line` as line `number` of the current script, outside any run.
  void Execute(const std::string& line, int32_t number = 0) {
    game.CurrentLine = number;
    in.RestOfLine = line;
    in.ExecuteLine();
  }
  Strings ArgsNow() const { return Strings(in.Args.begin() + 1, in.Args.end()); }

  std::vector<Call> calls;

 private:
  static void Record(Interpreter& in) {
    recorded_->push_back({Strings(in.Args.begin() + 1, in.Args.end()), in.RestOfLine});
  }
  static inline std::vector<Call>* recorded_ = nullptr;
};

// The nine arguments, the given ones first and the others empty.
Strings Nine(Strings given) {
  given.resize(9);
  return given;
}

struct CutCase {
  const char* line;
  Strings args;
  const char* rest;
  const char* word = "tst";
};

TEST_F(LineTest, CutsTheCommandWordAndNineCommaSeparatedArguments) {
  const CutCase cases[] = {
      {"tst", {}, ""},
      {"tst a,b,c", {"a", "b", "c"}, ""},
      // Arguments keep their blanks; only the first blank separates the word.
      {"tst a, b ,c", {"a", " b ", "c"}, ""},
      {"tst  a", {" a"}, ""},
      {"tst a b,c d", {"a b", "c d"}, ""},
      {"tst a,,b", {"a", "", "b"}, ""},
      {"tst ,a", {"", "a"}, ""},
      {"tst a,", {"a"}, ""},
      {"tst= 5", {"5"}, "", "tst="},
      // The whole line is trimmed first, control characters included.
      {"\t  tst a ,b \r", {"a ", "b"}, ""},
      {"\x01tst x\x1F", {"x"}, ""},
      {"tst x\xA0", {"x\xA0"}, ""},
      // Text after the ninth argument stays behind.
      {"tst 1,2,3,4,5,6,7,8,9", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, ""},
      {"tst 1,2,3,4,5,6,7,8,9,10,11", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, "10,11"},
      // A bar in front only indents.
      {"| tst a,b", {"a", "b"}, ""},
      {"|tst x", {"x"}, ""},
      {"  |   tst x  ", {"x"}, ""},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(std::string("line \"") + c.line + "\"");
    calls.clear();
    Execute(c.line);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, Nine(c.args));
    EXPECT_EQ(calls[0].rest, c.rest);
    EXPECT_EQ(in.CommandWord, c.word);
    EXPECT_EQ(in.TraceText, std::string("   0: ") + c.word + " ");
  }
}

TEST_F(LineTest, EveryLineClearsTheArgumentsOfTheLineBefore) {
  Execute("tst 1,2,3,4,5,6,7,8,9");
  Execute("tst x");
  Execute("tst");
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].args, Nine({"x"}));
  EXPECT_EQ(calls[2].args, Nine({}));
}

TEST_F(LineTest, HashAndNumberTakeTheValueOfARegisterBelowTheLast) {
  const CutCase cases[] = {
      {"tst #5", {"cinco"}, ""},
      {"tst #0,#10,5", {"zero", "dez", "5"}, ""},
      {"tst #249", {"pen\xFAltimo"}, ""},
      // The last register and numbers outside the list leave the number as text.
      {"tst #250", {"250"}, ""},
      {"tst #251", {"251"}, ""},
      {"tst #-1", {"-1"}, ""},
      // An invalid number counts as 0.
      {"tst #abc", {"zero"}, ""},
      {"tst #", {"zero"}, ""},
      {"tst #5 ,x", {"zero", "x"}, ""},
      // The integer rule: leading blanks and hexadecimal forms.
      {"tst # 5", {"cinco"}, ""},
      {"tst #$A,#0x5", {"dez", "cinco"}, ""},
      // Only a "#" that starts the argument counts, and a value is not looked up again.
      {"tst  #5", {" #5"}, ""},
      {"tst x#5", {"x#5"}, ""},
      {"tst #7", {"#5"}, ""},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(std::string("line \"") + c.line + "\"");
    calls.clear();
    Execute(c.line);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, Nine(c.args));
  }
}

TEST_F(LineTest, HashReferenceReadsTheRegisterEachTimeTheLineRuns) {
  Execute("tst #5,x");
  game.Registers[5] = "outro";
  Execute("tst #5,x");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].args, Nine({"cinco", "x"}));
  EXPECT_EQ(calls[1].args, Nine({"outro", "x"}));
}

TEST_F(LineTest, HashReferenceFollowsTheRegisterCount) {
  game.RegisterCount = 100;
  game.Registers.resize(101);
  game.RegisterNames.resize(101);
  game.Registers[99] = "noventa e nove";
  game.Registers[100] = "cem";
  Execute("tst #99,#100");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args, Nine({"noventa e nove", "100"}));
}

TEST_F(LineTest, ARegisterValueThatNamesARegisterIsExpandedByTheCommand) {
  game.RegisterNames[20] = "ouro";
  game.Registers[20] = "100";
  game.Registers[8] = "$ouro";
  Execute("tst #8");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args[0], "$ouro");
  EXPECT_EQ(in.ExpandRegValue(calls[0].args[0]), "100");
  EXPECT_EQ(in.ExpandRegNumber(calls[0].args[0]), "20");
}

struct WholeLineCase {
  const char* line;
  const char* arg;
};

TEST_F(LineTest, MessageCommandsTakeTheWholeRestAsOneArgument) {
  const WholeLineCase cases[] = {
      {"msg= a, b,c", "a, b,c"},
      {"msg+ x,y", "x,y"},
      {"msg=  a,", " a,"},
      {"msg=", ""},
      // The register reference reaches the last register too, and reads the whole rest.
      {"msg= #5", "cinco"},
      {"msg= # 5", "cinco"},
      {"msg= #250", "\xFAltimo"},
      {"msg= #5,6", "zero"},
      {"msg= #abc", "zero"},
  };
  for (const WholeLineCase& c : cases) {
    SCOPED_TRACE(std::string("line \"") + c.line + "\"");
    Execute("tst 1,2,3,4,5,6,7,8,9");  // leaves every slot filled
    Execute(c.line);
    EXPECT_EQ(in.CommandWord, std::string(c.line).substr(0, 4));
    EXPECT_EQ(ArgsNow(), Nine({c.arg}));
    EXPECT_EQ(in.RestOfLine, "");
  }
}

TEST_F(LineTest, OnlyTheTwoMessageWordsTakeTheWholeRest) {
  Execute("msg a,b");
  EXPECT_EQ(ArgsNow(), Nine({"a", "b"}));
  Execute("msg=x a,b");
  EXPECT_EQ(ArgsNow(), Nine({"a", "b"}));
  Execute("msg= a,b");
  Execute("tst a,b");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args, Nine({"a", "b"}));
}

TEST_F(LineTest, MessageReferenceOutsideTheRegistersEndsTheRun) {
  for (const char* reference : {"#251", "#-1"}) {
    SCOPED_TRACE(reference);
    dialogs.errors.clear();
    calls.clear();
    WriteScript("start", std::string("tst antes\nmsg= ") + reference + "\ntst depois\n");
    Strings trace = Run("start");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args[0], "antes");
    EXPECT_EQ(dialogs.errors.size(), 1u);
    for (const std::string& line : trace) EXPECT_FALSE(StartsWith(line, "   2:")) << line;
  }
}

TEST_F(LineTest, AWordThatMatchesNoCommandTracesOnlyTheLineNumberAndTheWord) {
  const struct {
    const char* line;
    const char* trace;
  } cases[] = {
      {"zzz a,b", "   3: zzz "},
      // Words match exactly and case-sensitively; only a blank ends the word.
      {"TST a", "   3: TST "},
      {"tst=5", "   3: tst=5 "},
      {"tst\ta,b", "   3: tst\ta,b "},
      // After the bar, comment and label marks are no longer recognised, and a second bar stays.
      {"||tst a", "   3: |tst "},
      {"|:volta x", "   3: :volta "},
      {"|;nota", "   3: ;nota "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("line \"") + c.line + "\"");
    Execute(c.line, 3);
    EXPECT_EQ(in.TraceText, c.trace);
  }
  EXPECT_TRUE(calls.empty());
}

TEST_F(LineTest, TraceShowsTheLastFourDigitsOfTheLineNumber) {
  const struct {
    int32_t line;
    const char* trace;
  } cases[] = {
      {0, "   0: zzz "},     {7, "   7: zzz "},     {42, "  42: zzz "},
      {999, " 999: zzz "},   {1000, "1000: zzz "},  {9999, "9999: zzz "},
      {10000, "0000: zzz "}, {12345, "2345: zzz "}, {100007, "0007: zzz "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Execute("zzz", c.line);
    EXPECT_EQ(in.TraceText, c.trace);
  }
}

TEST_F(LineTest, RunTracesCommentsLabelsBlankLinesAndUnknownWords) {
  WriteScript("start",
              "; coment\xE1rio\n"
              "\n"
              "   / outro  \n"
              ":volta\n"
              "| tst a,b\n"
              "|\n"
              "zzz volta,1\n"
              "|:volta\n"
              "  \t  \n"
              "FIM\n"
              "tst\n"
              "  :fim  \n");
  EXPECT_EQ(Run("start"), (Strings{
                              "Executando script: start.scp",
                              "Labels neste script...",
                              ":volta :fim ",
                              "",
                              "   0: ; coment\xE1rio",
                              "   1: ",
                              "   2: / outro",
                              "   3: :volta <-3x nas linhas: 3 6 7 ",
                              "   4: tst ",
                              "   5: ",
                              "   6: zzz ",
                              "   7: :volta ",
                              "   8: ",
                              "   9: FIM ",
                              "  10: tst ",
                              "  11: :fim <-Refer\xEAncia na linha: 11 ",
                          }));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].args, Nine({"a", "b"}));
  EXPECT_EQ(calls[1].args, Nine({}));
}

TEST_F(LineTest, CommentAndLabelLinesRunNothing) {
  WriteScript("start", "/tst a\n;tst b\n:tst\n");
  Strings trace = Run("start");
  EXPECT_TRUE(calls.empty());
  ASSERT_EQ(trace.size(), 7u);
  EXPECT_EQ(trace[4], "   0: /tst a");
  EXPECT_EQ(trace[5], "   1: ;tst b");
  EXPECT_EQ(trace[6], "   2: :tst <-3x nas linhas: 0 1 2 ");
}

TEST_F(LineTest, LabelWithoutReferencesOutsideTheScriptLines) {
  // A label line run from lines that are not the loaded script finds no reference there.
  game.ScriptLines = {"tst"};
  Execute(":sozinho");
  EXPECT_EQ(in.TraceText, "   0: :sozinho <-N\xE3o encontrei refer\xEAncia a este label!");
}

TEST_F(LineTest, BlanksBeforeAWordDoNotHideTheCommand) {
  WriteScript("start", "tst a\n  \t fim\ntst b\n");
  Strings trace = Run("start");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args[0], "a");
  EXPECT_NE(std::find(trace.begin(), trace.end(), "   1: fim <-Encerrou a execu\xE7\xE3o"),
            trace.end());
}

TEST_F(LineTest, OnlyABlankSeparatesTheWordFromItsArgument) {
  WriteScript("junto", "pausa=5\n");
  Run("junto");
  EXPECT_EQ(loop.NowMs(), 0);
  WriteScript("separado", "pausa= 5\n");
  Run("separado");
  EXPECT_EQ(loop.NowMs(), 50);
}

}  // namespace
}  // namespace varneth::testing
