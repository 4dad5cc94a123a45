// Register commands in transcripts: assignment, blocks, gathered text, arithmetic, names, loading.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "engine/text.h"
#include "support/game_fixture.h"

namespace varneth::testing {
namespace {

using Strings = std::vector<std::string>;
using Presets = std::vector<std::pair<size_t, std::string>>;

const std::string kOutOfRange = " <--- registrador fora de faixa";

class RegistersTest : public GameFixture {
 protected:
  RegistersTest() {
    game.RegisterNames[7] = "nome";
    game.RegisterNames[8] = "passo";
  }

  // Empties the registers and writes `presets` into them.
  void SetRegisters(const Presets& presets) {
    game.Registers.assign(251, std::string());
    for (const auto& [i, v] : presets) game.Registers[i] = v;
  }

  // Runs `text` as the script "r" and returns its trace without the lines that announce it.
  Strings RunText(const std::string& text, const std::string& runName = "r") {
    WriteScript("r", text);
    Strings lines = Run(runName);
    if (lines.size() < 4 || lines[0] != "Executando script: r.scp") {
      ADD_FAILURE() << "the run did not announce r.scp";
      return lines;
    }
    return Strings(lines.begin() + 4, lines.end());
  }

  std::string& R(size_t i) { return game.Registers[i]; }
};

TEST_F(RegistersTest, AssignmentStoresTheExpandedValueInTheExpandedRegister) {
  struct Case {
    std::string line;
    size_t reg;
    std::string value;
    std::string trace;
  };
  const Case cases[] = {
      {"reg= 5,ol\xE1", 5, "ol\xE1", "reg= 5,ol\xE1"},
      {"reg= 250,\xFAltimo", 250, "\xFAltimo", "reg= 250,\xFAltimo"},
      {"reg= 5, com branco", 5, " com branco", "reg= 5, com branco"},
      // "^" only becomes a comma in commands that expand markup.
      {"reg= 5,a^b~c", 5, "a^b~c", "reg= 5,a^b~c"},
      {"reg= 5", 5, "", "reg= 5,"},
      {"reg= $nome,v", 7, "v", "reg= 7,v"},
      {"reg= 5,$passo", 5, "4", "reg= 5,4"},
      {"reg= 5,$ningu\xE9m", 5, "ningu\xE9m", "reg= 5,ningu\xE9m"},
      {"reg= 5,#8", 5, "4", "reg= 5,4"},
      {"reg= #8,x", 4, "x", "reg= 4,x"},
      {"reg= abc,x", 0, "x", "reg= 0,x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    SetRegisters({{8, "4"}});
    EXPECT_EQ(RunText(c.line + "\n"), Strings{"   0: " + c.trace});
    EXPECT_EQ(R(c.reg), c.value);
  }
}

TEST_F(RegistersTest, NumberAboveTheLastRegisterIsReportedAndChangesNothing) {
  const char* words[] = {"reg=", "reg$", "concat", "trim",   "regtxt=", "regtxt+",
                         "reg+", "inc",  "reg-",   "dec",    "reg*",    "reg/",
                         "reg:", "reg?", "param=", "getvar", "getvar="};
  for (const std::string word : words) {
    SCOPED_TRACE(word);
    SetRegisters({{250, "10"}});
    const Strings before = game.Registers;
    // The line after it still runs: the gathering commands consume nothing either.
    EXPECT_EQ(RunText(word + " 251,Script\nreg= 1,depois\n"),
              (Strings{"   0: " + word + " 251" + kOutOfRange, "   1: reg= 1,depois"}));
    Strings expected = before;
    expected[1] = "depois";
    EXPECT_EQ(game.Registers, expected);
  }
}

TEST_F(RegistersTest, LastRegisterFollowsTheRegisterCount) {
  game.RegisterCount = 10;
  game.Registers.assign(11, std::string());
  EXPECT_EQ(RunText("reg= 10,dez\nreg= 11,onze\ninc 10\n"),
            (Strings{"   0: reg= 10,dez", "   1: reg= 11" + kOutOfRange, "   2: inc 10"}));
  EXPECT_EQ(R(10), "1");
}

TEST_F(RegistersTest, BlocksCopyAndExchangeRegisterByRegister) {
  struct Case {
    std::string line;
    std::string trace;
    Presets expected;  // registers 10 to 14 and 20 to 22 after the line
  };
  const Presets start = {{10, "x"}, {11, "y"}, {12, "z"}, {20, "a"}, {21, "b"}, {22, "c"}};
  const Case cases[] = {
      {"dup 10,20,3", "dup 10,20", {{10, "a"}, {11, "b"}, {12, "c"}}},
      {"copy 10,20,2", "copy 10,20", {{10, "a"}, {11, "b"}}},
      {"dup 10,20", "dup 10,20", {{10, "a"}}},
      {"dup 10,20,abc", "dup 10,20", {{10, "a"}}},
      {"dup 10,20,0", "dup 10,20", {}},
      {"dup 10,20,-3", "dup 10,20", {}},
      {"dup 10,20,#33", "dup 10,20", {{10, "a"}, {11, "b"}}},
      {"dup 10,20,$quantos", "dup 10,20", {{10, "a"}, {11, "b"}}},
      {"dup $alvo,$fonte", "dup 13,21", {{13, "b"}}},
      // One register after the other: an overlapping block repeats its first value.
      {"dup 11,10,3", "dup 11,10", {{11, "x"}, {12, "x"}, {13, "x"}}},
      {"swap 10,20,2", "swap 10,20", {{10, "a"}, {11, "b"}, {20, "x"}, {21, "y"}}},
      {"trocar 12,22", "trocar 12,22", {{12, "c"}, {22, "z"}}},
      {"swap 10,20,#33", "swap 10,20", {{10, "a"}, {11, "b"}, {20, "x"}, {21, "y"}}},
      // The count of "swap" is not expanded: a name is an invalid number, which counts 1.
      {"swap 10,20,$quantos", "swap 10,20", {{10, "a"}, {20, "x"}}},
      {"swap 10,20,0", "swap 10,20", {}},
      {"dup 251,20", "dup 251,20 <--- registrador 1 fora de faixa", {}},
      {"dup 10,251", "dup 10,251 <--- registrador 2 fora de faixa", {}},
      {"swap 251,251", "swap 251,251 <--- registrador 1 fora de faixa", {}},
      {"trocar 10,300,2", "trocar 10,300 <--- registrador 2 fora de faixa", {}},
  };
  game.RegisterNames[13] = "alvo";
  game.RegisterNames[21] = "fonte";
  game.RegisterNames[32] = "quantos";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    SetRegisters(start);
    R(32) = "2";
    R(33) = "2";
    EXPECT_EQ(RunText(c.line + "\n"), Strings{"   0: " + c.trace});
    std::map<size_t, std::string> expected(start.begin(), start.end());
    for (const auto& [i, v] : c.expected) expected[i] = v;
    for (size_t i : {10, 11, 12, 13, 14, 20, 21, 22}) {
      SCOPED_TRACE(i);
      EXPECT_EQ(R(i), expected[i]);
    }
  }
}

TEST_F(RegistersTest, ConcatAppendsTheTextWithItsMarkupExpanded) {
  struct Case {
    std::string model;
    std::string line;
    size_t reg;
    std::string value;
    std::string trace;
  };
  const std::string marked =
      "a^b~c\xA7"
      "d";
  const Case cases[] = {
      {"1", "concat 5," + marked, 5, "x:a,b c\r\nd", "concat 5,a,b c\r\nd"},
      {"0", "reg$ 5," + marked, 5, "x:a,b c\r\nd", "reg$ 5,a,b c\r\nd"},
      {"2", "concat 5," + marked, 5, "x:a,b&nbsp;c<br>d", "concat 5,a,b&nbsp;c<br>d"},
      {"3", "reg$ 5," + marked, 5,
       "x:a,b c\xA7"
       "d",
       "reg$ 5,a,b c\xA7"
       "d"},
      {"1", "concat 5,$passo", 5, "x:4", "concat 5,4"},
      {"1", "concat $nome,!", 7, "sete!", "concat 7,!"},
      {"1", "concat 5", 5, "x:", "concat 5,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model + " " + c.line);
    SetRegisters({{5, "x:"}, {7, "sete"}, {8, "4"}});
    game.RecordDisplayModel(c.model);
    EXPECT_EQ(RunText(c.line + "\n"), Strings{"   0: " + c.trace});
    EXPECT_EQ(R(c.reg), c.value);
  }
}

TEST_F(RegistersTest, TrimRemovesControlCharactersAndBlanksAtBothEnds) {
  SetRegisters({{5, " \t a  b \r\n"}, {7, "  sete "}});
  EXPECT_EQ(RunText("trim 5\ntrim $nome\n"), (Strings{"   0: trim 5", "   1: trim 7"}));
  EXPECT_EQ(R(5), "a  b");
  EXPECT_EQ(R(7), "sete");
}

TEST_F(RegistersTest, GatheredTextTakesTheFollowingLinesUpToAnApostrophe) {
  struct Case {
    std::string name;
    std::string script;
    std::string value;
    Strings trace;
    size_t reg = 5;
  };
  const Case cases[] = {
      {"lines up to the closing apostrophe are gathered, not executed",
       "regtxt= 5,'Era uma~vez\n"
       "  reg= 9,x^y, z\xA7  \n"
       "#7\n"
       "#abc\n"
       "#250\n"
       "fim de hist'oria e resto\n"
       "reg= 6,depois\n",
       "Era uma vez reg= 9,x,y, z\xA7 sete  \xFAltimo fim de hist",
       {"   0: regtxt= 5,fim d...", "   6: reg= 6,depois"}},
      {"one line",
       "regtxt= 5,'curto' e mais\nreg= 6,depois\n",
       "curto",
       {"   0: regtxt= 5,curto...", "   1: reg= 6,depois"}},
      {"no opening apostrophe",
       "regtxt= 5,abc\ndef'\nreg= 6,depois\n",
       "abc def",
       {"   0: regtxt= 5,def...", "   2: reg= 6,depois"}},
      {"appending",
       "regtxt+ 5,'mais\nainda'\nreg= 6,depois\n",
       "antes:mais ainda",
       {"   0: regtxt+ 5,ainda...", "   2: reg= 6,depois"}},
      {"a name gives the register",
       "regtxt= $nome,'novo'\nreg= 6,depois\n",
       "novo",
       {"   0: regtxt= 7,novo...", "   1: reg= 6,depois"},
       7},
      // The end of the script closes the text and ends the run.
      {"no closing apostrophe",
       "regtxt= 5,'sem fim\nlinha dois\n",
       "sem fim linha dois ",
       {"   0: regtxt= 5,..."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetRegisters({{5, "antes:"}, {7, "sete"}, {250, "\xFAltimo"}});
    game.RecordDisplayModel("1");
    EXPECT_EQ(RunText(c.script), c.trace);
    EXPECT_EQ(R(c.reg), c.value);
    EXPECT_EQ(R(9), "");
    EXPECT_EQ(R(6), c.trace.size() > 1 ? "depois" : "");
  }
}

TEST_F(RegistersTest, IntegerArithmeticReadsTextAsZeroAndWrapsAround) {
  struct Case {
    std::string before;
    std::string line;
    std::string after;
    std::string trace;
  };
  const Case cases[] = {
      {"7", "reg+ 5,3", "10", "reg+ 5,3"},
      {"7", "reg+ 5,-10", "-3", "reg+ 5,-10"},
      {"abc", "reg+ 5,3", "3", "reg+ 5,3"},
      {"7", "reg+ 5,abc", "7", "reg+ 5,0"},
      {"7", "reg+ 5", "7", "reg+ 5,0"},
      {"7", "reg+ 5,$passo", "11", "reg+ 5,4"},
      {"7", "reg+ 5,#8", "11", "reg+ 5,4"},
      {"$1F", "reg+ 5,1", "32", "reg+ 5,1"},
      {" 12", "reg+ 5,1", "13", "reg+ 5,1"},
      // A blank after the digits makes the value no number.
      {"12 ", "reg+ 5,1", "1", "reg+ 5,1"},
      {"7", "inc 5", "8", "inc 5"},
      {"", "inc 5", "1", "inc 5"},
      {"7", "reg- 5,10", "-3", "reg- 5,10"},
      {"7", "reg- 5", "7", "reg- 5,0"},
      {"7", "dec 5", "6", "dec 5"},
      {"", "dec 5", "-1", "dec 5"},
      {"7", "reg* 5,3", "21", "reg* 5,3"},
      {"7", "reg* 5,0", "0", "reg* 5,0"},
      {"7", "reg* 5", "7", "reg* 5,1"},
      {"7", "reg* 5,x", "7", "reg* 5,1"},
      {"7", "reg/ 5,2", "3", "reg/ 5,2"},
      {"-7", "reg/ 5,2", "-3", "reg/ 5,2"},
      {"7", "reg/ 5,-2", "-3", "reg/ 5,-2"},
      {"7", "reg/ 5", "7", "reg/ 5,1"},
      {"7", "reg/ 5,x", "7", "reg/ 5,1"},
      {"2147483647", "inc 5", "-2147483648", "inc 5"},
      {"-2147483648", "dec 5", "2147483647", "dec 5"},
      {"2147483647", "reg+ 5,2147483647", "-2", "reg+ 5,2147483647"},
      {"65536", "reg* 5,65536", "0", "reg* 5,65536"},
      {"-2147483648", "reg/ 5,-1", "-2147483648", "reg/ 5,-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before + " | " + c.line);
    SetRegisters({{5, c.before}, {8, "4"}});
    EXPECT_EQ(RunText(c.line + "\n"), Strings{"   0: " + c.trace});
    EXPECT_EQ(R(5), c.after);
  }
}

TEST_F(RegistersTest, ArithmeticOnANamedRegister) {
  SetRegisters({{8, "4"}});
  EXPECT_EQ(RunText("reg+ $passo,6\ninc $passo\n"), (Strings{"   0: reg+ 8,6", "   1: inc 8"}));
  EXPECT_EQ(R(8), "11");
}

// A line that names a register finds the register that bears the name now, each time it runs:
// after "defreg" gives the name to an earlier register, and after "clearnomeregs" (a name that
// nothing bears reads as its own text: register 0).
TEST_F(RegistersTest, ALineFindsItsNamedRegisterAnewAfterTheNamesChange) {
  SetRegisters({});
  RunText(
      "defreg 20,conta\n:volta\ninc $conta\ninc 1\nifreg= 1,1,um\nifreg= 1,2,dois\ngoto fim\n"
      ":um\ndefreg 10,conta\ngoto volta\n:dois\nclearnomeregs\ngoto volta\n:fim\n");
  EXPECT_EQ(R(20), "1");
  EXPECT_EQ(R(10), "1");
  EXPECT_EQ(R(0), "1");
  EXPECT_EQ(R(1), "3");
}

TEST_F(RegistersTest, RealDivisionWritesTheGeneralRealForm) {
  struct Case {
    std::string before;
    std::string divisor;
    std::string after;
    std::string tracedDivisor;
  };
  const Case cases[] = {
      {"7", "2", "3.5", "2"},
      {"-7", "2", "-3.5", "2"},
      {"6", "2", "3", "2"},
      {"1", "8", "0.125", "8"},
      {"1", "3", "0.333333333333333", "3"},
      {"2", "3", "0.666666666666667", "3"},
      {"1", "7", "0.142857142857143", "7"},
      {"7", "0.50", "14", "0.5"},
      {"7", "-0.5", "-14", "-0.5"},
      {"7", " 2 ", "3.5", "2"},
      {"7", "", "7", "1"},
      {"7", "abc", "7", "1"},
      {"1", "1E-20", "1E20", "1E-20"},
      {"1", "1e-20", "1E20", "1E-20"},
      {"1", "400000", "2.5E-6", "400000"},
      {"1", "100000", "0.00001", "100000"},
      {"1", "200000", "5E-6", "200000"},
      {"1000000000", "0.000001", "1E15", "1E-6"},
      {"2000000000", "0.00001", "200000000000000", "0.00001"},
      {"2147483647", "0.001", "2147483647000", "0.001"},
      {"2147483647", "0.0000001", "2.147483647E16", "1E-7"},
      {"-1", "-4E-21", "2.5E20", "-4E-21"},
      // The register is read as an integer: a real from an earlier division counts as 0.
      {"3.5", "2", "0", "2"},
      {"", "2", "0", "2"},
      {"0", "-2", "0", "-2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before + " / " + c.divisor);
    SetRegisters({{5, c.before}});
    EXPECT_EQ(RunText("reg: 5," + c.divisor + "\n"), Strings{"   0: reg: 5," + c.tracedDivisor});
    EXPECT_EQ(R(5), c.after);
  }
}

TEST_F(RegistersTest, RandomAddsAValueFromZeroToTheMaximumInclusive) {
  struct Case {
    std::string before;
    std::string maximum;
    int low, high;
    std::string tracedMaximum;
  };
  const Case cases[] = {
      {"10", "5", 10, 15, "5"},
      {"", "5", 0, 5, "5"},
      {"abc", "3", 0, 3, "3"},
      {"7", "0", 7, 7, "0"},
      {"7", "", 7, 7, "0"},
      {"7", "abc", 7, 7, "0"},
      {"", "$passo", 0, 4, "4"},
      // Our choice for a negative maximum: a value between the maximum and 0.
      {"", "-5", -5, 0, "-5"},
      {"10", "-2", 8, 10, "-2"},
  };
  in.random.seed(20240611);
  constexpr size_t kDraws = 200;
  game.RegisterNames.assign(251, std::string());
  game.RegisterNames[kDraws] = "passo";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before + " + ? " + c.maximum);
    std::string script;
    for (size_t i = 0; i < kDraws; ++i)
      script += "reg? " + std::to_string(i) + "," + c.maximum + "\n";
    SetRegisters({});
    for (size_t i = 0; i < kDraws; ++i) R(i) = c.before;
    R(kDraws) = "4";
    Strings lines = RunText(script);
    ASSERT_EQ(lines.size(), kDraws);
    EXPECT_EQ(lines[3], "   3: reg? 3," + c.tracedMaximum);
    std::map<int, int> seen;
    for (size_t i = 0; i < kDraws; ++i) {
      int32_t v = 0;
      ASSERT_TRUE(ParseInt(R(i), v)) << R(i);
      ASSERT_GE(v, c.low);
      ASSERT_LE(v, c.high);
      ++seen[v];
    }
    // Both ends are reachable.
    EXPECT_EQ(seen.size(), static_cast<size_t>(c.high - c.low + 1));
  }
}

TEST_F(RegistersTest, IndirectCopyReadsTheRegisterNumbersFromItsArguments) {
  struct Case {
    std::string line;
    std::string five;
  };
  const Case cases[] = {
      {"regind= 5,6", "seis"},      {"regind= #1,#2", "seis"},      {"regind= $a,$b", "seis"},
      {"regind+ 5,6", "cincoseis"}, {"regind+ #1,#2", "cincoseis"}, {"regind= 5,abc", "zero"},
  };
  game.RegisterNames[1] = "a";
  game.RegisterNames[2] = "b";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    SetRegisters({{0, "zero"}, {1, "5"}, {2, "6"}, {5, "cinco"}, {6, "seis"}});
    const std::string word = c.line.substr(0, c.line.find(' '));
    EXPECT_EQ(RunText(c.line + "\n"), Strings{"   0: " + word + " "});
    EXPECT_EQ(R(5), c.five);
    EXPECT_EQ(R(6), "seis");
  }
}

TEST_F(RegistersTest, ParamCopiesAScriptParameter) {
  SetRegisters({{4, "fica"}, {5, "fica"}});
  EXPECT_EQ(RunText("param= 1,prm\nparam= 2,Prx\nparam= 3,pry\nparam= 4,Ptx\nparam= 5,PRM\n"
                    "param= 6,Prm\nparam= 7,prx\nparam= 8,Pry\n",
                    "r&Prm=p&Prx=10&Pry=20&Ptx=30"),
            (Strings{"   0: param= 1,prm", "   1: param= 2,Prx", "   2: param= 3,pry",
                     "   3: param= 4,Ptx <--- par\xE2metro desconhecido",
                     "   4: param= 5,PRM <--- par\xE2metro desconhecido", "   5: param= 6,Prm",
                     "   6: param= 7,prx", "   7: param= 8,Pry"}));
  EXPECT_EQ(Strings(game.Registers.begin() + 1, game.Registers.begin() + 9),
            (Strings{"p", "10", "20", "fica", "fica", "p", "10", "20"}));
}

TEST_F(RegistersTest, GetvarCopiesTheEngineVariables) {
  const std::string unknown = " <--- vari\xE1vel desconhecida";
  struct Case {
    std::string line;
    std::string trace;
    size_t reg;
    std::string value;
  };
  const Case cases[] = {
      {"getvar 5,Modelo", "getvar 5,2", 5, "2"},
      {"getvar= 5,Model", "getvar= 5,2", 5, "2"},
      {"getvar 5,Script", "getvar 5,r", 5, "r"},
      {"getvar 5,IniScp", "getvar 5,inicio", 5, "inicio"},
      {"getvar= 5,RetScp", "getvar= 5,volta", 5, "volta"},
      {"getvar 5,Posic", "getvar 5,praia", 5, "praia"},
      {"getvar 5,Objeto", "getvar 5,faca", 5, "faca"},
      {"getvar 5,$qual", "getvar 5,praia", 5, "praia"},
      {"getvar $nome,Posic", "getvar 7,praia", 7, "praia"},
      // Unknown variables leave the register as it was.
      {"getvar 5,posic", "getvar 5" + unknown, 5, "antes"},
      {"getvar 5,Foo", "getvar 5" + unknown, 5, "antes"},
      {"getvar= 5", "getvar= 5" + unknown, 5, "antes"},
  };
  game.RegisterNames[9] = "qual";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    SetRegisters({{5, "antes"}, {7, "antes"}, {9, "Posic"}});
    game.RecordDisplayModel("2");
    game.InitialScript = "inicio";
    game.ReturnScript = "volta";
    game.CurrentLocation = "praia";
    game.CurrentObject = "faca";
    EXPECT_EQ(RunText(c.line + "\n"), Strings{"   0: " + c.trace});
    EXPECT_EQ(R(c.reg), c.value);
  }
}

TEST_F(RegistersTest, GetvarOfAnEmptyVariableIsUnknown) {
  SetRegisters({{5, "antes"}});
  game.CurrentLocation.clear();
  game.CurrentObject.clear();
  EXPECT_EQ(RunText("getvar 5,Posic\ngetvar 5,Objeto\n"),
            (Strings{"   0: getvar 5 <--- vari\xE1vel desconhecida",
                     "   1: getvar 5 <--- vari\xE1vel desconhecida"}));
  EXPECT_EQ(R(5), "antes");
}

TEST_F(RegistersTest, NamingARegisterWritesTheNamesFileAtOnce) {
  struct Case {
    std::string line;
    size_t reg;
    std::string name;
  };
  const Case cases[] = {
      {"defreg 5,vida", 5, "vida"},
      {"defreg= 5,vida", 5, "vida"},
      {"regnome= 5,vida", 5, "vida"},
      {"regname= 5,vida", 5, "vida"},
      {"regnome 5,vida", 5, "vida"},
      {"regname 5,vida", 5, "vida"},
      {"defreg 6", 6, "reg6"},
      {"regname 250", 250, "reg250"},
      // Neither argument is expanded.
      {"defreg 5,$nome", 5, "$nome"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    game.RegisterNames.assign(251, std::string());
    SetRegisters({});
    const std::string word = c.line.substr(0, c.line.find(' '));
    EXPECT_EQ(RunText(c.line + "\nreg= $" + c.name + ",valor\n"),
              (Strings{"   0: " + word + " " + std::to_string(c.reg) + "," + c.name,
                       "   1: reg= " + std::to_string(c.reg) + ",valor"}));
    EXPECT_EQ(game.RegisterNames[c.reg], c.name);
    EXPECT_EQ(R(c.reg), "valor");
    Strings expected(251);
    expected[c.reg] = c.name;
    EXPECT_EQ(ReadFile("jogo.nrg"), CrLfLines(expected));
  }
}

TEST_F(RegistersTest, DefaultNameKeepsTheNumberAsWritten) {
  game.RegisterNames.assign(251, std::string());
  RunText("defreg 07\n");
  EXPECT_EQ(game.RegisterNames[7], "reg07");
}

TEST_F(RegistersTest, ClearingTheNamesLeavesTheNamesFileAsItWas) {
  game.RegisterNames.assign(251, std::string());
  SetRegisters({});
  EXPECT_EQ(RunText("defreg 5,vida\nclearnomeregs\nreg= $vida,x\n"),
            (Strings{"   0: defreg 5,vida", "   1: clearnomeregs ", "   2: reg= 0,x"}));
  EXPECT_EQ(game.RegisterNames, Strings(251));
  EXPECT_EQ(R(5), "");
  EXPECT_EQ(R(0), "x");
  Strings file(251);
  file[5] = "vida";
  EXPECT_EQ(ReadFile("jogo.nrg"), CrLfLines(file));
}

TEST_F(RegistersTest, LoadregsCopiesCountPlusOneLines) {
  struct Case {
    std::string args;
    std::string traced;
    Presets expected;
  };
  const Case cases[] = {
      {"dados,10,1,2", "dados,10,1,2", {{10, "l1"}, {11, "l2"}, {12, "l3"}}},
      {"dados,10,0,0", "dados,10,0,0", {{10, "l0"}}},
      {"dados.rgs,10,4,0", "dados.rgs,10,4,0", {{10, "l4"}}},
      {"$arquivo,$inicio,3,1", "dados,20,3,1", {{20, "l3"}, {21, "l4"}}},
      {"dados,250,2,0", "dados,250,2,0", {{250, "l2"}}},
      // A name holding ".rgs" anywhere is used as it is.
      {"outro.rgs.txt,10,0,1", "outro.rgs.txt,10,0,1", {{10, "o0"}, {11, "o1"}}},
  };
  WriteFile("dados.rgs", CrLfLines({"l0", "l1", "l2", "l3", "l4"}));
  WriteFile("outro.rgs.txt", CrLfLines({"o0", "o1"}));
  game.RegisterNames[30] = "arquivo";
  game.RegisterNames[31] = "inicio";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    SetRegisters({{13, "fica"}, {30, "dados"}, {31, "20"}});
    Strings expected = game.Registers;
    for (const auto& [i, v] : c.expected) expected[i] = v;
    EXPECT_EQ(RunText("loadregs " + c.args + "\n"), Strings{"   0: loadregs " + c.traced});
    EXPECT_EQ(game.Registers, expected);
  }
}

TEST_F(RegistersTest, LoadregsReportsEachProblemAndCopiesNothing) {
  struct Case {
    std::string args;
    std::string message;
  };
  const Case cases[] = {
      {"nada,10,0,0", " <--- arquivo n\xE3o existe"},
      {"nada,abc,x,y", " <--- arquivo n\xE3o existe"},
      {"dados,,0,0", " <--- n\xE3o definiu registrador inicial"},
      {"dados,abc,0,0", " <--- registrador inicial n\xE3o num\xE9rico"},
      {"dados,251,0,0", " <--- registrador fora da faixa"},
      {"dados,-1,0,0", " <--- registrador fora da faixa"},
      {"dados,10,,0", " <--- \xEDndice inicial n\xE3o num\xE9rico"},
      {"dados,10,um,0", " <--- \xEDndice inicial n\xE3o num\xE9rico"},
      {"dados,10,-1,0", " <--- \xEDndice maior que total de linhas"},
      {"dados,10,5,0", " <--- \xEDndice maior que total de linhas"},
      {"dados,10,0,", " <--- quantidade n\xE3o num\xE9rica"},
      {"dados,10,0,dois", " <--- quantidade n\xE3o num\xE9rica"},
      {"dados,10,0,-1", " <--- quantidade maior que total de linhas"},
      {"dados,10,0,6", " <--- quantidade maior que total de linhas"},
  };
  WriteFile("dados.rgs", CrLfLines({"l0", "l1", "l2", "l3", "l4"}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    SetRegisters({{10, "fica"}});
    const Strings before = game.Registers;
    EXPECT_EQ(RunText("loadregs " + c.args + "\nreg= 1,depois\n"),
              (Strings{"   0: loadregs " + c.args + c.message, "   1: reg= 1,depois"}));
    Strings expected = before;
    expected[1] = "depois";
    EXPECT_EQ(game.Registers, expected);
  }
}

TEST_F(RegistersTest, LoadregsWithoutAFileReadsTheGameRegistersAgain) {
  WriteFile("jogo.rgs", CrLfLines({"r0", "r1", "r2", "", "r4"}));
  SetRegisters({{1, "mudado"}});
  EXPECT_EQ(RunText("loadregs\n"), Strings{"   0: loadregs ,,,"});
  EXPECT_EQ(game.Registers, (Strings{"r0", "r1", "r2", "", "r4"}));
}

TEST_F(RegistersTest, AliasesActAsTheirCommand) {
  const std::pair<std::string, std::string> pairs[] = {
      {"dup", "copy"},
      {"swap", "trocar"},
      {"reg$", "concat"},
      {"getvar", "getvar="},
  };
  for (const auto& [command, alias] : pairs) {
    SCOPED_TRACE(alias);
    Strings results[2];
    for (int k = 0; k < 2; ++k) {
      const std::string& word = k == 0 ? command : alias;
      SetRegisters({{10, "x"}, {11, "y"}, {20, "Script"}, {21, "b"}});
      const std::string args = command == "getvar" ? "10,#20" : "10,20,2";
      EXPECT_EQ(RunText(word + " " + args + "\n").size(), 1u);
      results[k] = game.Registers;
    }
    EXPECT_EQ(results[1], results[0]);
    EXPECT_NE(results[0][10], "x");  // the command did act
  }
}

TEST_F(RegistersTest, UnhandledFailureEndsTheRunAndKeepsEarlierChanges) {
  struct Case {
    std::string line;
    Presets changed;  // registers the line changed before it failed
  };
  const Case cases[] = {
      {"reg= -1,x", {}},
      {"inc -1", {}},
      {"reg+ -1,2", {}},
      {"trim -1", {}},
      {"regtxt= -1,'a'", {}},
      {"param= -1,prm", {}},
      {"getvar -1,Script", {}},
      {"reg/ 10,0", {}},
      {"reg/ 10,$zero", {}},
      {"reg: 10,0", {}},
      {"reg: 10,0.0", {}},
      {"reg: 10,-0E5", {}},
      // An invalid register number passes the range test as 0 and then fails.
      {"concat abc,x", {}},
      {"reg$ $ningu\xE9m,x", {}},
      {"dup -1,10", {}},
      {"dup 249,10,5", {{249, "d10"}, {250, "d11"}}},
      {"copy 10,249,3", {{10, "d249"}, {11, "d250"}}},
      {"swap 250,10,2", {{250, "d10"}, {10, "d250"}}},
      {"regind= 300,10", {}},
      {"regind+ 10,-1", {}},
      {"defreg 251,x", {}},
      {"loadregs dados,249,0,3", {{249, "l0"}, {250, "l1"}}},
      {"loadregs dados,10,3,2", {{10, "l3"}, {11, "l4"}}},
      {"loadregs dados,10,0,5", {{10, "l0"}, {11, "l1"}, {12, "l2"}, {13, "l3"}, {14, "l4"}}},
  };
  WriteFile("dados.rgs", CrLfLines({"l0", "l1", "l2", "l3", "l4"}));
  game.RegisterNames[9] = "zero";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Presets start = {{9, "0"}, {10, "d10"}, {11, "d11"}, {249, "d249"}, {250, "d250"}};
    SetRegisters(start);
    Strings expected = game.Registers;
    expected[1] = "antes";
    for (const auto& [i, v] : c.changed) expected[i] = v;
    steps.calls.clear();
    dialogs.errors.clear();
    RunText("reg= 1,antes\n" + c.line + "\nreg= 2,depois\n");
    EXPECT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(game.Registers, expected);
    // The run ends at once: neither the line after it nor the end of the run follows.
    EXPECT_EQ(steps.calls, Strings{"ScriptStartReset"});
    EXPECT_FALSE(game.Running);
  }
}

// A register read as a number, then written as text, reads as its new text: by every family that
// writes registers, and by code outside the engine that writes the text in place.
TEST_F(RegistersTest, ARegisterWrittenAsTextIsReadAgainAsANumber) {
  // "ext" stands for any other subsystem (the arcade, the world, a loaded state) writing the text.
  in.Commands().Register({"ext", {"ext"}, [](Interpreter& i) { i.game.Registers[5] = "70"; }});
  WriteFile("n.rgs", CrLfLines({"90"}));
  struct Case {
    std::string writer;  // lines that write register 5 after it was read as the number 11
    std::string after;   // register 5 after a last "inc 5"
  };
  const Case cases[] = {
      {"reg= 5,40", "41"},
      {"dup 5,6", "8"},
      {"copy 5,6", "8"},
      {"swap 5,6", "8"},
      {"trocar 5,6", "8"},
      {"reg$ 5,0", "111"},
      {"concat 5,5", "116"},
      {"dup 5,9\nifreg> 5,0,x\n:x\ntrim 5", "4"},
      {"regtxt= 5,'25'", "26"},
      {"regtxt+ 5,'0'", "111"},
      {"reg+ 5,4", "16"},
      {"reg- 5,1", "11"},
      {"reg* 5,3", "34"},
      {"reg/ 5,2", "6"},
      {"dec 5", "11"},
      {"reg: 5,2", "1"},  // "5.5" is not an integer
      {"reg? 5,0", "12"},
      {"regind= 5,6", "8"},
      {"regind+ 5,6", "118"},
      {"param= 5,prm", "1"},
      {"getvar= 5,Script", "1"},
      {"loadregs n,5,0,0", "91"},
      {"ext", "71"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writer);
    SetRegisters({{6, "7"}, {9, "3 "}});
    RunText("reg= 5,10\ninc 5\nifreg< 5,100,y\n:y\n" + c.writer + "\ninc 5\n");
    EXPECT_EQ(R(5), c.after);
  }

  // Written between runs, and by the click parameters at the start of a run.
  SetRegisters({});
  RunText("reg= 5,10\ninc 5\n");
  R(5) = "-8";
  RunText("inc 5\n");
  EXPECT_EQ(R(5), "-7");
  game.LastClick = {30, 40};
  WriteScript("p", "inc 5\n");
  Run("p&Ptx=5");
  EXPECT_EQ(R(5), "31");
}

// The comparisons read the register's new text, not the number it read as before.
TEST_F(RegistersTest, ComparisonsReadTheRegisterAsItsTextStandsNow) {
  SetRegisters({});
  RunText(
      "reg= 5,10\ninc 5\nifreg> 5,5,um\n:um\nreg= 5,3\n"
      "ifreg< 5,5,dois\nreg= 8,errado\n:dois\nif< 5,5,reg=,6,ok\nreg$ 5,0\nif> 5,29,reg=,7,ok\n");
  EXPECT_EQ(R(6), "ok");
  EXPECT_EQ(R(7), "ok");
  EXPECT_EQ(R(8), "");
}

}  // namespace
}  // namespace varneth::testing
