// The authors' lint over fixture games: one of each fault with its expected report, a clean game
// whose texts look like faults, and small games for the cases between.
#include "tools/lint.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "arcade/arcade_table.h"
#include "engine/dispatcher.h"
#include "engine/interpreter.h"
#include "support/temp_game_folder.h"
#include "wiring/wiring.h"

namespace varneth {
namespace {

const std::string kFixtures = VARNETH_LINT_FIXTURES;

// The two keyword tables, filled as the player fills them.
struct Tables {
  Tables() {
    Dispatcher d;
    RegisterEngineCommands(d);
    RegisterAllCommands(d);
    main = KeywordsOf(d);
    ArcadeTable t;
    RegisterAllArcadeCommands(t);
    arcade = KeywordsOf(t);
  }
  LintKeywords main, arcade;
};

const Tables& TheTables() {
  static const Tables tables;
  return tables;
}

std::string Report(const std::string& folder, const std::string& settings = {}) {
  std::string out;
  for (const LintFinding& f : LintGame(folder, settings, TheTables().main, TheTables().arcade))
    out += FormatFinding(f) + "\n";
  return out;
}

std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(Lint, FaultsFixtureGivesItsReport) {
  // The tool names the files by the folder given; here the folder is "lint_faults/".
  std::string expected = FileText(kFixtures + "lint_faults.report");
  std::string prefixed;
  for (const LintFinding& f :
       LintGame(kFixtures + "lint_faults", kFixtures + "lint_faults/jogo.ini", TheTables().main,
                TheTables().arcade))
    prefixed += FormatFinding(f, "lint_faults/") + "\n";
  EXPECT_EQ(prefixed, expected);
}

// Text blocks, gathered register texts and language texts hold lines that would be faults as
// commands; names held in registers, placeholders and addresses are not checked; the arcade's
// scripts use its keywords; a scrambled script and a picture in a folder are found.
TEST(Lint, CleanFixtureHasNoFindings) {
  EXPECT_EQ(Report(kFixtures + "lint_clean/", kFixtures + "lint_clean/jogo.ini"), "");
}

TEST(Lint, SmallGames) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> scripts;
    std::string expected;
  } cases[] = {
      {"a label written twice: jumps reach the first",
       {{"start", "goto a\n:a\n:a\nfim\n"}},
       "start.scp:3: warning: label \"a\" repeats the one at line 2, which jumps reach first\n"},
      {"gosub and a link reach labels through \":\"",
       {{"start", "gosub :a\nlinktel= Ver,:b\n:a\n:b\nfim\n"}},
       ""},
      {"a text block left open takes the rest of the script",
       {{"start", "'Texto sem fim\ngoto nada\nfimm\n"}},
       ""},
      {"text after the ninth argument is never read",
       {{"start", "reg= 1,2,3,4,5,6,7,8,9,10\n"}},
       "start.scp:1: error: too many arguments for \"reg=\": it reads 2, the line gives more "
       "than 9\n"},
      {"the command of a condition is checked",
       {{"start", "if= 1,2,fimm\nifmod1 goto,x\n"}},
       "start.scp:1: error: unknown command \"fimm\"; did you mean \"fim\"?\n"
       "start.scp:2: error: jump to a label that does not exist: \"x\"\n"},
      {"a keyword's case matters",
       {{"start", "FIM\n"}},
       "start.scp:1: error: unknown command \"FIM\"; did you mean \"fim\"?\n"},
      {"after a bar a comment is a word",
       {{"start", "|; nota\n"}},
       "start.scp:1: error: unknown command \";\"\n"},
      {"a script both interpreters run may use either table",
       {{"start", "zonplay= ambos\nscript ambos\n"}, {"ambos", "plotxy 1,2\nmsg= ola\n"}},
       ""},
      {"an arcade script knows no text block",
       {{"start", "zonplay= jogo\n"}, {"jogo", "'texto'\n"}},
       "jogo.scp:1: error: unknown arcade command \"'texto'\"\n"},
      {"a name held in a register is a run's business",
       {{"start", "goto $destino\nscript #3\ntela= $fundo,#4\n:x\n"}},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempGameFolder game;
    for (const auto& [name, text] : c.scripts) game.WriteScript(name, text);
    EXPECT_EQ(Report(game.dir), c.expected);
  }
}

// An editor's unsaved text: it replaces the script on disk, the other scripts' faults are not
// reported, and a script that is not on disk yet is linted too.
TEST(Lint, UnsavedTextOfOneScript) {
  testing::TempGameFolder game;
  game.WriteScript("start", "goto a\n:a\nfim\n");
  game.WriteScript("praia", "fimm\n");
  auto report = [&](const std::string& file, const std::string& text) {
    std::string out;
    for (const LintFinding& f :
         LintScriptText(game.dir, {}, {file, text}, TheTables().main, TheTables().arcade))
      out += FormatFinding(f) + "\n";
    return out;
  };
  EXPECT_EQ(report("start.scp", "goto b\r\nscript nova\r\nscript praia\r\n"),
            "start.scp:1: error: jump to a label that does not exist: \"b\"\n"
            "start.scp:2: error: script \"nova\" does not exist\n");
  EXPECT_EQ(report("nova.scp", "script start\r\nfimm\r\n"),
            "nova.scp:2: error: unknown command \"fimm\"; did you mean \"fim\"?\n");
}

// Game files come from strangers: any bytes, in plain and scrambled scripts and in the settings,
// give a report and nothing else.
TEST(Lint, SurvivesAnyBytes) {
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    testing::TempGameFolder game;
    for (const char* file : {"start.scp", "outro.scx", "jogo.ini", "comandos.scp"}) {
      std::string bytes(static_cast<size_t>(random() % 4000), '\0');
      for (char& b : bytes)
        b = static_cast<char>(random() % 8 == 0 ? "\r\n,':#$|"[random() % 8] : random() % 256);
      game.WriteFile(file, bytes);
    }
    LintGame(game.dir, game.dir + "jogo.ini", TheTables().main, TheTables().arcade);
  }
}

}  // namespace
}  // namespace varneth
