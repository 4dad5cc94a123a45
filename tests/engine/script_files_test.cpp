// Script files: plain and scrambled reading, parameters, labels, the dictionary and the log.
#include "engine/script_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/dictionary.h"
#include "engine/failure.h"
#include "support/game_fixture.h"

namespace varneth::testing {
namespace {

using Smoke = GameFixture;

// The trace starts with a header naming the .scp file and the label summary, then one entry per
// line as its index right-aligned in four columns, a colon and the line text; the "fim" entry
// carries a closing marker, and the run ends with 48 '=' and an empty line.
TEST_F(Smoke, RunsAScriptAndTracesIt) {
  WriteScript("start", "; hi\nfim\n");
  EXPECT_EQ(Run("start"), (std::vector<std::string>{
                              "Executando script: start.scp", "Labels neste script...",
                              "Este script n\xE3o tem labels!", "", "   0: ; hi",
                              "   1: fim <-Encerrou a execu\xE7\xE3o", std::string(48, '='), ""}));
}

// The digits of the scrambling key that take part, as the authoring tool documents them.
constexpr std::string_view kKeyDigits =
    "7812311270486985152724376448622692809218940702519564634085052847007394158816115898181303777512"
    "240384";

TEST(Descramble, DecodesGroupsOfThreeDigitsWithTheKeyRunningOverTheWholeFile) {
  // Key digits 7 8 | (empty line) | 1 2 | 3 1: "H" = 79 - 7, "i" = 113 - 8, "o" = 112 - 1,
  // "k" = 109 - 2; 2 - 3 wraps to 255 and 264 - 1 to 7.
  const Lines expected = {"Hi ", " ", "ok ", "\xFF\x07 "};
  // Each line decodes to its characters plus one trailing blank, so the empty line comes back as "
  // " and takes no key digit; a final line end adds no extra line.
  EXPECT_EQ(DescrambleText("079113\r\n\r\n112109\r\n002264"), expected);
  // A bare "\n" or "\r" ends a line just as "\r\n" does, so mixed line ends give the same four
  // lines.
  EXPECT_EQ(DescrambleText("079113\n\n112109\r002264\r\n"), expected);
}

TEST(Descramble, KeyPositionWrapsAfterTheHundredthDigit) {
  // 50 groups, then 60 (key positions 51 to 100 and 1 to 10), then 3 (positions 11 to 13).
  std::string file;
  // The first line's 50 groups use key positions 1 to 50; every group is "100", so each decoded
  // byte is 100 minus one key digit.
  for (int i = 0; i < 50; ++i) file += "100";
  file += "\r\n";
  for (int i = 0; i < 60; ++i) file += "100";
  file += "\r\n100100100\r\n";
  std::string first, second;
  // k is the zero-based key position, so position n is kKeyDigits[n - 1].
  for (size_t k = 0; k < 50; ++k) first += static_cast<char>(100 - (kKeyDigits[k] - '0'));
  // The second line goes on from k = 50, and k % 100 folds k = 100..109 back to kKeyDigits[0..9],
  // which shows the key runs across line breaks and restarts after its hundredth digit.
  for (size_t k = 50; k < 110; ++k) second += static_cast<char>(100 - (kKeyDigits[k % 100] - '0'));
  // Positions 11 to 13 hold 4, 8 and 6.
  EXPECT_EQ(DescrambleText(file), (Lines{first + " ", second + " ", "`\\^ "}));
}

TEST(Scramble, EncodesEachByteAsItsCodePlusTheKeyDigit) {
  // Each byte becomes three zero-padded decimal digits of its code plus the key digit ('H' is 72,
  // plus 7 gives "079"); every line, the last included, ends with "\r\n", an empty line stays
  // empty, and no blank is appended.
  EXPECT_EQ(ScrambleLines({"Hi", "", "ok"}), "079113\r\n\r\n112109\r\n");
}

TEST(Scramble, DescrambleUndoesScrambleForAnyBytesButLineEnds) {
  // A fixed seed makes the random lines the same on every run, so a failure can be reproduced.
  std::mt19937 random(20240611);
  Lines lines;
  for (int i = 0; i < 60; ++i) {
    std::string line;
    // Lengths run from 0 to 259, so empty lines and lines longer than the 100-digit key are both
    // covered.
    size_t length = random() % 260;
    while (line.size() < length) {
      char c = static_cast<char>(random() % 256);
      // CR and LF are left out because the decoder reads them as line ends and would split the
      // line.
      if (c != '\r' && c != '\n') line += c;
    }
    lines.push_back(line);
  }
  std::string file = ScrambleLines(lines);
  // The scrambled text holds nothing but digits and line ends.
  EXPECT_EQ(file.find_first_not_of("0123456789\r\n"), std::string::npos);
  Lines decoded = DescrambleText(file);
  ASSERT_EQ(decoded.size(), lines.size());
  // The decoder appends one blank to every line, so each original line is expected back with " "
  // added.
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(decoded[i], lines[i] + " ") << "line " << i;
}

using ScriptFiles = GameFixture;

// Here WriteScript writes the plain sala.scp; in scrambled mode the same name reads sala.scx, and
// only that mode appends the blank.
TEST_F(ScriptFiles, ScrambledModeReadsTheScxFileAndEachLineGetsABlank) {
  WriteScript("sala", "plain\nlines");
  WriteFile("sala.scx", ScrambleLines({"Hi", "ok"}));
  Lines lines;
  LoadScriptLines(game, "sala", lines);
  // The plain file has no final newline, yet its last line is still read, with no blank added.
  EXPECT_EQ(lines, (Lines{"plain", "lines"}));
  game.Settings[SettingsLine::kScrambledMode] = "x";
  LoadScriptLines(game, "sala", lines);
  EXPECT_EQ(lines, (Lines{"Hi ", "ok "}));
}

TEST_F(ScriptFiles, AMissingFileIsAFailure) {
  WriteScript("so_plano", "zzz\n");
  Lines lines;
  EXPECT_THROW(LoadScriptLines(game, "nada", lines), ScriptFailure);
  game.Settings[SettingsLine::kScrambledMode] = "x";
  // In scrambled mode the .scx file is required; a plain .scp of the same name does not stand in
  // for it.
  EXPECT_THROW(LoadScriptLines(game, "so_plano", lines), ScriptFailure);
  EXPECT_THROW(Descramble(game, "nada", lines), ScriptFailure);
}

// Absent markers keep their values: a fresh run empties them first, while "script", "proc" and
// "ifperg" let a name carry only the parameters it changes.
TEST(SplitScriptParams, TakesTheNameAndTheMarkedValues) {
  const struct {
    const char* text;
    const char* name;
    ScriptParams params;
  } cases[] = {
      {"sala&Prm=5&Ptx=10", "sala", {"5", "old", "old", "10", "old"}},
      {"sala&Prm=a b&Prx=1&Pry=2&Ptx=3&Pty=4", "sala", {"a b", "1", "2", "3", "4"}},
      {"sala&Pty=4&Prm=x", "sala", {"x", "old", "old", "old", "4"}},
      {"sala&outro=1&Prm=x", "sala", {"x", "old", "old", "old", "old"}},
      {"a&b&Prm=1", "a", {"1", "old", "old", "old", "old"}},
      {"&Prm=5", "", {"5", "old", "old", "old", "old"}},
      {"sala&Prm=5=6", "sala", {"5=6", "old", "old", "old", "old"}},
      {"sala&Prm=x&", "sala", {"x", "old", "old", "old", "old"}},
      {"sala&Prm=1&Prm=2", "sala", {"1", "old", "old", "old", "old"}},
      {"sala&Prm=", "sala", {"", "old", "old", "old", "old"}},
      // Markers are case-sensitive.
      {"sala&prm=5&PRX=1", "sala", {"old", "old", "old", "old", "old"}},
  };
  // The name is the text before the first '&'. A value runs from its "Prm=", "Prx=", "Pry=",
  // "Ptx=" or "Pty=" marker to the next '&', so a second '=' stays in the value. Of repeated
  // markers the first wins, and segments without a known marker are skipped.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting every field at "old" shows which fields the text left unset.
    ScriptParams params{"old", "old", "old", "old", "old"};
    EXPECT_EQ(SplitScriptParams(c.text, params), c.name);
    EXPECT_EQ(params.Prm, c.params.Prm);
    EXPECT_EQ(params.Prx, c.params.Prx);
    EXPECT_EQ(params.Pry, c.params.Pry);
    EXPECT_EQ(params.Ptx, c.params.Ptx);
    EXPECT_EQ(params.Pty, c.params.Pty);
  }
}

TEST(SplitScriptParams, ANameWithoutParametersLeavesThemAlone) {
  ScriptParams params{"a", "b", "c", "d", "e"};
  EXPECT_EQ(SplitScriptParams("sala", params), "sala");
  EXPECT_EQ(params.Prm, "a");
  EXPECT_EQ(params.Pty, "e");
}

// A line is a label when its trimmed text begins with ':' and holds no blank, so ":dois tres" and
// "; :nada" are skipped while ";" inside ":seis;x" stays. Each label is followed by one space, and
// with no labels a fixed message is returned.
TEST(LabelList, ListsTrimmedLabelLinesWithoutBlanks) {
  EXPECT_EQ(LabelList({"  :um  ", "tst", ":dois tres", ":tres", "x :quatro", "\t:cinco\t",
                       ":seis;x", "|:sete"}),
            ":um :tres :cinco :seis;x ");
  EXPECT_EQ(LabelList({"tst", ":com blank", "; :nada"}), "Este script n\xE3o tem labels!");
  EXPECT_EQ(LabelList({}), "Este script n\xE3o tem labels!");
}

TEST(LabelReferences, CountsEveryLineHoldingTheLabelText) {
  const Lines lines = {":fim", "goto fim", "x", "FIM", "  goto fim2"};
  // The label is trimmed and its ':' dropped, then every line holding "fim" case-sensitively
  // counts, the label line and "goto fim2" included but not "FIM"; several hits give "Nx" and the
  // indexes, one hit a single-line wording, none a fixed message.
  EXPECT_EQ(LabelReferences(lines, "  :fim  "), "3x nas linhas: 0 1 4 ");
  EXPECT_EQ(LabelReferences(lines, ":x"), "Refer\xEAncia na linha: 2 ");
  EXPECT_EQ(LabelReferences(lines, ":nada"), "N\xE3o encontrei refer\xEAncia a este label!");
}

// A line matches when its trimmed text equals ':' followed by the label, compared byte for byte.
// So ": ali" answers " ali", ":x ;nota" needs its whole text, case matters, and a prefix such as
// "aq" finds nothing.
TEST(FindLabel, MatchesTheWholeTrimmedLineExactly) {
  const Lines lines = {
      "tst",    ":aqui   ", "   :aqui", ": ali",    ":Ali",
      ":l\xE1", ":aqui2",   "\t:fim\t", ":x ;nota", "goto aqui",
  };
  const struct {
    const char* label;
    std::optional<int32_t> line;
  } cases[] = {
      {"aqui", 1},  // the first of two equal labels; trailing blanks do not matter
      {"fim", 7},           {"Ali", 4},          {"l\xE1", 5},          {"aqui2", 6},
      {"x ;nota", 8},       {" ali", 3},         {"ali", std::nullopt}, {"ALI", std::nullopt},
      {"aq", std::nullopt}, {"x", std::nullopt}, {"tst", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("label \"") + c.label + "\"");
    EXPECT_EQ(FindLabel(lines, c.label), c.line);
  }
  EXPECT_EQ(FindLabel({}, "aqui"), std::nullopt);
}

// The loaded script's label table answers as the scan of its lines does, through every change.
TEST(FindLabel, TheTableOfTheScriptLinesFollowsEveryChange) {
  ScriptLineList list;
  auto agrees = [&list](const char* step) {
    SCOPED_TRACE(step);
    for (const char* label : {"aqui", "fim", "x", "", "nada", "aqui2"})
      EXPECT_EQ(FindLabel(list, label), FindLabel(list.Get(), label)) << label;
  };
  agrees("empty");
  // The list holds ":aqui" twice; the lookup must give the first, index 1.
  list = {"tst", ":aqui", ":fim", ":aqui", ":"};
  EXPECT_EQ(FindLabel(list, "aqui"), 1);
  agrees("assigned");
  // Inserting a label at the front shifts every index, so the table built at assignment must not
  // be reused.
  list.Edit().insert(list.Edit().begin(), "  :aqui ");
  EXPECT_EQ(FindLabel(list, "aqui"), 0);
  agrees("a label put before the first");
  list.Edit()[0] = ":aqui2";
  EXPECT_EQ(FindLabel(list, "aqui"), 2);
  agrees("a line changed in place");
  ScriptLineList copy = list;
  list = Lines{"x", ":x"};
  // The copy keeps its own lines and answers, untouched by the new lines assigned to the original.
  EXPECT_EQ(FindLabel(copy, "aqui2"), 0);
  EXPECT_EQ(FindLabel(list, "x"), 1);
  ScriptLineList moved = std::move(list);
  EXPECT_EQ(FindLabel(moved, "x"), 1);
  EXPECT_EQ(FindLabel(list, "x"), std::nullopt);  // NOLINT: the moved-from list is empty
  agrees("moved from");
}

// Every loader counts as a change, so a jump after loading another script finds its labels.
TEST_F(Smoke, LoadingAnotherScriptRebuildsTheLabelTable) {
  WriteScript("um", "x\n:aqui\n");
  WriteScript("dois", ":aqui\n");
  LoadScriptLines(game, "um", game.ScriptLines);
  EXPECT_EQ(FindLabel(game.ScriptLines, "aqui"), 1);
  LoadPlainScript(game, "dois", game.ScriptLines);
  EXPECT_EQ(FindLabel(game.ScriptLines, "aqui"), 0);
}

class Dictionary : public GameFixture {
 protected:
  // Every test in this fixture reads its dictionary from a script named "dic".
  Dictionary() { game.CommandDictionary = "dic"; }
};

// Each line splits at its first '|', and both sides are trimmed before an exact, case-sensitive
// compare; the first matching line wins, so the second "olhar" never answers. Text after a later
// '|' stays in the result, a line without '|' yields "", and the query itself is not trimmed.
TEST_F(Dictionary, LookupFindsTheFirstExactPhraseAndTrimsBoth) {
  WriteScript("dic",
              "olhar | olhar_script\n"
              "  pegar chave|pega_chave  \n"
              "/ajuda|ajuda\n"
              "abrir porta|abre|x\n"
              "sem barra\n"
              "olhar|segundo\n");
  const struct {
    const char* phrase;
    const char* script;
  } cases[] = {
      {"olhar", "olhar_script"},
      {"pegar chave", "pega_chave"},
      {"/ajuda", "ajuda"},
      {"abrir porta", "abre|x"},
      {"sem barra", ""},
      {"Olhar", ""},
      {"pegar", ""},
      {"olhar ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phrase);
    EXPECT_EQ(DictionaryLookup(game, c.phrase), c.script);
  }
}

TEST_F(Dictionary, LookupReadsTheScrambledFileInScrambledMode) {
  WriteFile("dic.scx", ScrambleLines({"olhar|olhar_script"}));
  game.Settings[SettingsLine::kScrambledMode] = "x";
  EXPECT_EQ(DictionaryLookup(game, "olhar"), "olhar_script");
}

TEST_F(Dictionary, AMissingDictionaryIsAFailure) {
  EXPECT_THROW(DictionaryLookup(game, "olhar"), ScriptFailure);
  EXPECT_THROW(DictionarySuggestions(game, "olhar", ""), ScriptFailure);
}

// Phrases from lines starting with '/' are never offered. A phrase is offered when it holds each
// given word as a case-sensitive substring, in any order, so "subir" matches "ir". Each phrase is
// returned untrimmed with "\r\n" after it, and an empty first word yields nothing.
TEST_F(Dictionary, SuggestionsAreThePhrasesHoldingTheWords) {
  WriteScript("dic",
              "/ir para casa|c\n"
              "|ir\n"
              "ir norte|n\n"
              "  ir sul |s\n"
              "IR leste|l\n"
              "subir|sb\n"
              "pegar chave|pc\n"
              "ir ao sul|as\n");
  const struct {
    const char* first;
    const char* second;
    const char* phrases;
  } cases[] = {
      {"ir", "", "ir norte\r\n  ir sul \r\nsubir\r\nir ao sul\r\n"},
      {"ir", "sul", "  ir sul \r\nir ao sul\r\n"},
      {"sul", "ir", "  ir sul \r\nir ao sul\r\n"},
      {"IR", "", "IR leste\r\n"},
      {"chave", "ir", ""},
      {"nada", "", ""},
      {"", "sul", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + "|" + c.second);
    EXPECT_EQ(DictionarySuggestions(game, c.first, c.second), c.phrases);
  }
}

TEST_F(Dictionary, SuggestionsStopAfterTwelvePhrases) {
  std::string file = "/olhar tudo|t\n";
  std::string expected;
  for (int i = 0; i < 20; ++i) {
    std::string phrase = "olhar " + std::to_string(i);
    file += phrase + "|s\n";
    if (i < 12) expected += phrase + "\r\n";
    // The comment line falls inside the run of phrases, and it neither counts toward the twelve
    // nor breaks the run.
    if (i == 5) file += "/olhar nota|t\n";
  }
  WriteScript("dic", file);
  EXPECT_EQ(DictionarySuggestions(game, "olhar", ""), expected);
  // The comment is never offered, but an exact lookup still finds it.
  EXPECT_EQ(DictionaryLookup(game, "/olhar nota"), "t");
}

using ExecutionLog = GameFixture;

TEST_F(ExecutionLog, AppendsOneLinePerNameOnlyWhileALogIsOn) {
  // With LogName empty nothing is written, and the directory stays empty.
  AppendLog(game, "sala");
  EXPECT_TRUE(std::filesystem::is_empty(dir));
  game.LogName = "diario";
  AppendLog(game, "sala");
  AppendLog(game, "quarto escuro");
  EXPECT_EQ(ReadFile("diario.txt"), "sala\r\nquarto escuro\r\n");
  WriteFile("antigo.txt", "antes\r\n");
  game.LogName = "antigo";
  // The log file is LogName plus ".txt", opened for appending, so earlier content is kept and each
  // name adds one "\r\n"-ended line.
  AppendLog(game, "sala");
  EXPECT_EQ(ReadFile("antigo.txt"), "antes\r\nsala\r\n");
}

}  // namespace
}  // namespace varneth::testing
