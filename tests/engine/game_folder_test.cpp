// Game files are read only from inside the game's folder: names with "..", links to folders
// elsewhere and names cut short by a NUL byte reach nothing outside it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/dictionary.h"
#include "engine/failure.h"
#include "engine/script_files.h"
#include "platform/files.h"
#include "platform/game_sandbox.h"
#include "support/game_fixture.h"

namespace varneth::testing {
namespace {

constexpr char kOutside[] = " <--- nome fora da pasta do jogo";

// The game lives in "jogo/"; beside it, "fora/" holds files it must not reach. "jogo/link" leads
// to "fora/", "jogo/atalho" to the game's own "jogo/sub/".
class GameFolderReads : public GameFixture {
 protected:
  GameFolderReads() {
    for (const char* folder : {"jogo", "jogo/sub", "fora"})
      std::filesystem::create_directory(dir + folder);
    std::filesystem::create_directory_symlink(dir + "fora", dir + "jogo/link");
    std::filesystem::create_directory_symlink(dir + "jogo/sub", dir + "jogo/atalho");
    game.ProgramDir = game.GameDir = game.PictureDir = dir + "jogo/";
    game.Sandbox = std::make_shared<const GameSandbox>(game.ProgramDir, DataFolder());
    WriteScript("fora/x", "msg= fora");
    WriteScript("fora/dic", "olhar|x");
    WriteFile("fora/r.rgs", "segredo\r\n");
    WriteScript("jogo/sub/y", "; dentro\nreg= 2,sub");
    WriteFile("jogo/dentro.rgs", "dentro\r\n");
    WriteFile("jogo/notas.txt", "segredo\r\n");
  }

  // Runs `lines` as the script "jogo/start"; the trace lines of its commands.
  Strings RunLines(const std::string& lines) {
    WriteScript("jogo/start", lines);
    Strings all = Run("start");
    Strings commands;
    for (const std::string& line : all)
      if (line.rfind("   ", 0) == 0) commands.push_back(line);
    return commands;
  }
};

TEST_F(GameFolderReads, ScriptsAndRegisterFilesOutsideTheFolderAreNotRead) {
  struct Case {
    std::string line;
    std::string trace;
  };
  const Case cases[] = {
      {"script ../fora/x", "script ../fora/x <- script n\xE3o existe"},
      {"script link/x", "script link/x <- script n\xE3o existe"},
      {"loadregs ../fora/r,1,0,0", std::string("loadregs ../fora/r,1,0,0") + kOutside},
      {"loadregs link/r,1,0,0", std::string("loadregs link/r,1,0,0") + kOutside},
      {"loadregs /etc/hostname.rgs,1,0,0",
       std::string("loadregs /etc/hostname.rgs,1,0,0") + kOutside},
      // A NUL would cut the name after "notas.txt": any file of the game, read as registers.
      {std::string("loadregs notas.txt\0.rgs,1,0,0", 29),
       std::string("loadregs notas.txt\0.rgs,1,0,0", 29) + kOutside},
      {"logon link/log", std::string("logon ") + kOutside},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    game.Registers[1] = "antes";
    EXPECT_EQ(RunLines(c.line + "\n"), Strings{"   0: " + c.trace});
    EXPECT_EQ(game.Registers[1], "antes");
    EXPECT_EQ(game.LogName, "");
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "fora/log.txt"));
}

TEST_F(GameFolderReads, ALinkToAFolderOfTheGameItselfIsFollowed) {
  EXPECT_EQ(RunLines("loadregs dentro,1,0,0\nscript atalho/y\n"),
            (Strings{"   0: loadregs dentro,1,0,0", "   1: script atalho/y",
                     "   1: script atalho/y", "   1: reg= 2,sub"}));
  EXPECT_EQ(game.Registers[1], "dentro");
  EXPECT_EQ(game.Registers[2], "sub");
}

TEST_F(GameFolderReads, AFreshRunOrADictionaryOutsideTheFolderIsAMissingFile) {
  EXPECT_FALSE(ScriptFileExists(game, "link/x", ".scp"));
  EXPECT_FALSE(ScriptFileExists(game, "../fora/x", ".scp"));
  Lines lines;
  EXPECT_THROW(LoadScriptLines(game, "link/x", lines), ScriptFailure);
  game.CommandDictionary = "link/dic";
  EXPECT_THROW(DictionaryLookup(game, "olhar"), ScriptFailure);
  game.CommandDictionary = "../fora/dic";
  EXPECT_THROW(DictionaryLookup(game, "olhar"), ScriptFailure);
}

// The rule itself, on real paths: what each name resolves to, or nothing.
TEST_F(GameFolderReads, InsideGameFolderResolvesLinksAndRefusesWhatLeadsOut) {
  const std::string real = std::filesystem::canonical(dir).string() + "/";
  std::filesystem::create_symlink(dir + "fora/r.rgs", dir + "jogo/r.rgs");
  std::filesystem::create_symlink(dir + "jogo/nada", dir + "jogo/quebrado");
  std::filesystem::create_symlink(dir + "jogo/dentro.rgs", dir + "jogo/outro.rgs");
  struct Case {
    std::string name;                     // after dir + "jogo/"
    std::optional<std::string> resolved;  // after the real dir
  };
  const Case cases[] = {
      {"dentro.rgs", "jogo/dentro.rgs"},
      {"DENTRO.RGS", "jogo/dentro.rgs"},
      {"novo.rgs", "jogo/novo.rgs"},             // to be written
      {"sub/../dentro.rgs", "jogo/dentro.rgs"},  // in and out again, inside
      {"atalho/y.scp", "jogo/sub/y.scp"},        // a link that stays inside
      {"outro.rgs", "jogo/dentro.rgs"},          // a link to a file inside
      {"", "jogo"},                              // the folder itself
      {"../fora/r.rgs", std::nullopt},
      {"link/r.rgs", std::nullopt},
      {"link/novo.rgs", std::nullopt},  // to be written through the link
      {"r.rgs", std::nullopt},          // a link to a file elsewhere
      // A dangling link: creating the file would follow it wherever it points.
      {"quebrado", std::nullopt},
      {"nada/../../fora/r.rgs", std::nullopt},
      {std::string("notas.txt\0.rgs", 14), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<std::string> resolved = game.Files().Inside(dir + "jogo/" + c.name);
    if (c.resolved)
      EXPECT_EQ(resolved, real + *c.resolved);
    else
      EXPECT_EQ(resolved, std::nullopt);
  }
  EXPECT_EQ(game.Files().Inside("/etc/passwd"), std::nullopt);
  // Without a game folder, tools work on any file they are given.
  const GameSandbox loose;
  EXPECT_EQ(loose.Inside(dir + "fora/r.rgs"), dir + "fora/r.rgs");
  EXPECT_EQ(loose.Inside(std::string("a\0b", 3)), std::nullopt);
}

// The player's data folder takes its page files, but the games and saves below it belong to
// other games: a game there reaches its own folder and nothing of the others.
TEST_F(GameFolderReads, AGameOfTheGamesFolderReachesNoOtherGameNorItsSaves) {
  const std::string data = dir + "dados/varneth/";
  for (const char* folder : {"games/a", "games/b", "saves/b"})
    std::filesystem::create_directories(data + folder);
  WriteFile("dados/varneth/games/b/b.rgs", "de outro jogo\r\n");
  WriteFile("dados/varneth/saves/b/b.rgs", "salvo de outro jogo\r\n");
  const GameSandbox a(data + "games/a/", data);
  std::string bytes;
  EXPECT_TRUE(a.Inside(data + "games/a/a.rgs"));
  EXPECT_TRUE(a.Inside(data + "tmp.htm"));  // the page file beside no game
  EXPECT_FALSE(a.Read(data + "games/a/../b/b.rgs", bytes));
  EXPECT_FALSE(a.Read(data + "saves/b/b.rgs", bytes));
  EXPECT_FALSE(a.Write(data + "saves/b/b.rgs", "trocado"));
  EXPECT_EQ(ReadFile("dados/varneth/saves/b/b.rgs"), "salvo de outro jogo\r\n");
}

}  // namespace
}  // namespace varneth::testing
