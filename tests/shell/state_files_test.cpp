// Saved state and settings: loading a game, the saves after a run and at shutdown, and the
// state commands.
#include "shell/state_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "engine/failure.h"
#include "platform/files.h"
#include "shell/game_loader.h"
#include "shell/settings.h"
#include "shell/shell_commands.h"
#include "support/game_fixture.h"

namespace varneth::testing {
namespace {

// Builds a settings file of count CRLF lines, empty except where a pair sets the line at that
// index.
std::string SettingsFile(std::initializer_list<std::pair<int, std::string>> values,
                         size_t count = 110) {
  std::vector<std::string> lines(count);
  // Indices 5, 11 and 12 get values here, because StartProgram throws when index 11 does not hold
  // a number (see BadRequiredSettingsLineNamesFileAndLine).
  if (count > 12) {
    lines[5] = "4";
    lines[11] = "900";
    lines[12] = "420";
  }
  // The pairs are applied after the defaults, so a test can overwrite a default line.
  for (auto& [i, v] : values) lines[static_cast<size_t>(i)] = v;
  std::string out;
  // Every line, the last one included, ends in CRLF.
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

class StateTest : public GameFixture {
 protected:
  // The shell commands are registered so that scripts can use saveregs, reset, setdir and logon.
  StateTest() { RegisterShellCommands(in.Commands()); }

  // A game "jogo" with five registers, two named, and two objects.
  void WriteGame() {
    // Index 7 becomes CurrentScript and index 10 becomes CurrentLocation.
    WriteFile("jogo.ini", SettingsFile({{7, "sala"}, {10, "praia"}}));
    WriteFile("jogo.rgs", CrLfLines({"a", "b", "", "d", "e"}));
    WriteFile("jogo.nrg", CrLfLines({"", "nome", "", "", "fim"}));
    // The ids are listed out of order. The .obx file holds eight lines per object, Bola first, so
    // three objects give 24 records.
    WriteFile("jogo.obz", CrLfLines({"faca", "Bola", "caneca"}));
    WriteFile("jogo.obx", CrLfLines({"Bola",   "bola",   "uma bola",   "sala", "", "", "", "",  //
                                     "caneca", "caneca", "uma caneca", "jog",  "", "", "", "",
                                     "faca",   "faca",   "uma faca",   "sala", "", "", "", ""}));
  }
  void Load() {
    // StartProgram reads the program's settings and LoadGame reads the state files. A test that
    // calls only StartProgram gets a program with no game loaded.
    StartProgram(game, dir, "jogo");
    LoadGame(game, "jogo");
  }
};

TEST_F(StateTest, LoadReadsEveryStateFile) {
  WriteGame();
  Load();
  // Five registers are loaded and RegisterCount is 4, one less than their number.
  EXPECT_EQ(game.RegisterCount, 4);
  EXPECT_EQ(game.Registers, (std::vector<std::string>{"a", "b", "", "d", "e"}));
  EXPECT_EQ(game.RegisterNames[4], "fim");
  // Ids sort without regard to case; the records stay as the file has them.
  EXPECT_EQ(game.Objs, (std::vector<std::string>{"Bola", "caneca", "faca"}));
  EXPECT_EQ(game.ObjectRecords.size(), 24u);
  EXPECT_EQ(game.CurrentScript, "sala");
  EXPECT_EQ(game.CurrentLocation, "praia");
  EXPECT_EQ(game.GameDir, dir);
  EXPECT_EQ(game.MachineCode.substr(game.MachineCode.size() - 4), "-571");
}

// Each game loaded reads and writes through the sandbox of its own folder, whichever game was
// loaded last in the process, and a copy of its state is the same game.
TEST_F(StateTest, TwoGamesLoadedSideBySideEachKeepToTheirOwnFolder) {
  // Each folder gets a minimal complete game plus an r.rgs whose one register names its folder.
  for (const std::string folder : {"a/", "b/"}) {
    std::filesystem::create_directory(dir + folder);
    WriteFile(folder + "jogo.ini", SettingsFile({}));
    WriteFile(folder + "jogo.rgs", CrLfLines({"", "", "", "", ""}));
    WriteFile(folder + "jogo.obz", "");
    WriteFile(folder + "jogo.obx", "");
    WriteFile(folder + "r.rgs", CrLfLines({"de " + folder.substr(0, 1)}));
  }
  // Game a loads first and game b loads last, so any shared sandbox would point at b.
  StartProgram(game, dir + "a/", "jogo");
  LoadGame(game, "jogo");
  GameState other;
  StartProgram(other, dir + "b/", "jogo");
  LoadGame(other, "jogo");

  // The first loadregs reads a/r.rgs into register 1. The second climbs out into b and is refused.
  WriteScript("a/start", "loadregs r,1,0,0\nloadregs ../b/r,2,0,0\n");
  Strings commands;
  // Only trace lines that start with three spaces list the script's commands.
  for (const std::string& line : Run("start"))
    if (line.rfind("   ", 0) == 0) commands.push_back(line);
  EXPECT_EQ(commands, (Strings{"   0: loadregs r,1,0,0",
                               "   1: loadregs ../b/r,2,0,0 <--- nome fora da pasta do jogo"}));
  EXPECT_EQ(game.Registers[1], "de a");
  // The refused command read nothing, so register 2 stays empty.
  EXPECT_EQ(game.Registers[2], "");

  std::string bytes;
  EXPECT_TRUE(other.Files().Read(dir + "b/r.rgs", bytes));
  EXPECT_FALSE(other.Files().Read(dir + "a/r.rgs", bytes));
  // A copy of the state keeps the sandbox of the game it was copied from.
  const GameState copy = other;
  EXPECT_FALSE(copy.Files().Read(dir + "a/r.rgs", bytes));
  EXPECT_TRUE(copy.Files().Read(dir + "b/r.rgs", bytes));
}

TEST_F(StateTest, ShortNameFileIsReplacedByEmptyNames) {
  WriteGame();
  // This names file has fewer lines than there are registers.
  WriteFile("jogo.nrg", CrLfLines({"um", "dois"}));
  Load();
  // Such a file is not padded: every name becomes empty.
  EXPECT_EQ(game.RegisterNames, std::vector<std::string>(5));
}

TEST_F(StateTest, MissingStateFilesStopTheLoadNamingTheFile) {
  for (const char* missing : {"jogo.rgs", "jogo.obz", "jogo.obx", "jogo.ini"}) {
    SCOPED_TRACE(missing);
    // The whole game is rewritten on each pass, so exactly one file is missing at a time. A fresh
    // GameState keeps the earlier passes from mattering.
    WriteGame();
    std::remove((dir + missing).c_str());
    GameState fresh;
    // Either call may throw. Reaching ADD_FAILURE means the load went through with the file gone.
    try {
      StartProgram(fresh, dir, "jogo");
      LoadGame(fresh, "jogo");
      ADD_FAILURE() << "loaded without " << missing;
    } catch (const LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
  }
}

TEST_F(StateTest, BadRequiredSettingsLineNamesFileAndLine) {
  // Index 11 holds a word instead of a number.
  WriteFile("jogo.ini", SettingsFile({{11, "largo"}}));
  try {
    StartProgram(game, dir, "jogo");
    ADD_FAILURE();
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("jogo.ini, line 11"), std::string::npos) << e.what();
  }
}

TEST_F(StateTest, SettingsArePaddedTo110Lines) {
  // Thirteen lines, with 600 as the last one and no CRLF after it.
  WriteFile("curto.ini", "1\r\n2\r\n3\r\n4\r\n5\r\n250\r\n6\r\n7\r\n8\r\n9\r\n10\r\n800\r\n600");
  std::vector<std::string> s = LoadSettings(*files, dir + "curto.ini");
  ASSERT_EQ(s.size(), 110u);
  EXPECT_EQ(s[12], "600");  // a last line without a line end still counts
  EXPECT_EQ(s[109], "");
}

TEST_F(StateTest, RunEndWritesRegistersAndRecordsByteExactly) {
  WriteGame();
  Load();
  // The script sets register 1 to text containing a byte above 127, and the file must come back
  // holding exactly those bytes.
  WriteScript("start", "reg= 1,ol\xE1\nfim\n");
  Interpreter shellIn(game, platform);
  // The run steps are what write the state when the run ends. Without them RunScript would leave
  // the files untouched.
  RegisterShellRunSteps(shellIn.steps);
  shellIn.RunScript("start", -1);
  EXPECT_EQ(ReadFile("jogo.rgs"), CrLfLines({"a", "ol\xE1", "", "d", "e"}));
  // The objects are written back in the order the .obx file had them, not in sorted id order.
  EXPECT_EQ(ReadFile("jogo.obx").substr(0, 6), "Bola\r\n");
}

TEST_F(StateTest, ShutdownWritesSettingsToBothFilesAndAllState) {
  // prog.ini is read at StartProgram, so index 95 "guardado" is what the program starts with.
  WriteFile("prog.ini", SettingsFile({{95, "guardado"}}));
  StartProgram(game, dir, "prog");
  WriteGame();
  LoadGame(game, "jogo");
  game.CurrentScript = "quarto";
  game.Settings[95] = "mudado";
  game.Settings[40] = "setdefs";
  // ShutdownGame returns the files it failed to write, so an empty result means every write
  // succeeded.
  EXPECT_TRUE(ShutdownGame(game, {10, 20, 640, 480}).empty());
  for (const char* ini : {"prog.ini", "jogo.ini"}) {
    std::vector<std::string> s = LoadSettings(*files, dir + ini);
    // Both files get the geometry: its first two values at indices 0 and 1 and its last two at 11
    // and 12.
    EXPECT_EQ(s[0], "10");
    EXPECT_EQ(s[1], "20");
    EXPECT_EQ(s[4], "jogo");
    EXPECT_EQ(s[5], "4");
    EXPECT_EQ(s[7], "quarto");
    EXPECT_EQ(s[11], "640");
    EXPECT_EQ(s[12], "480");
    // The value a script set at index 40 is kept, but index 95 returns to its start-up value.
    EXPECT_EQ(s[40], "setdefs");
    EXPECT_EQ(s[95], "guardado");  // carried from start-up, whatever happened since
  }
  EXPECT_EQ(ReadFile("jogo.obz"), CrLfLines({"Bola", "caneca", "faca"}));
  EXPECT_EQ(ReadFile("jogo.nrg"), CrLfLines({"", "nome", "", "", "fim"}));
}

TEST_F(StateTest, ShutdownBeforeTheGameLoadsKeepsTheSavedGame) {
  WriteGame();
  StartProgram(game, dir, "jogo");
  // With no game loaded, shutdown must not overwrite the saved registers and names with an empty
  // state.
  ShutdownGame(game, GeometryFromSettings(game));
  EXPECT_EQ(ReadFile("jogo.rgs"), CrLfLines({"a", "b", "", "d", "e"}));
  EXPECT_EQ(ReadFile("jogo.nrg"), CrLfLines({"", "nome", "", "", "fim"}));
}

TEST_F(StateTest, AFailedWriteLeavesTheOldFileIntact) {
  WriteGame();
  Load();
  // A file size limit makes the write stop half way, as a full disk would.
  rlimit saved;
  ::getrlimit(RLIMIT_FSIZE, &saved);
  // A 64-byte limit on file size makes the save fail part way through.
  rlimit small = saved;
  small.rlim_cur = 64;
  // SIGXFSZ is ignored so that an oversized write fails with an error instead of killing the test
  // process.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ::setrlimit(RLIMIT_FSIZE, &small);
  // 100 registers of 10 bytes each, about 1000 bytes, run far past 64.
  game.Registers.assign(100, std::string(10, 'x'));
  bool failed = false;
  try {
    SaveGameState(game);
  } catch (const ScriptFailure&) {
    failed = true;
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  // The limit and the handler are restored before the checks, so reading the files afterwards is
  // not limited.
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(failed);
  EXPECT_EQ(ReadFile("jogo.rgs"), CrLfLines({"a", "b", "", "d", "e"}));
  // No temporary file is left behind.
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(StateTest, LoadRemovesTheTemporaryFilesOfSavesThatACrashCutShort) {
  WriteGame();
  namespace fs = std::filesystem;
  struct Case {
    std::string name;
    bool removed;
  };
  // A name is removed only when it is one of this game's state files, in any letter case, followed
  // by ".tmp-" and exactly six letters or digits. Five or seven characters, a dot, another game's
  // name or a .scp file are all kept.
  const Case cases[] = {
      {"jogo.rgs.tmp-a1B2c3", true},
      {"jogo.obx.tmp-ZZZZZZ", true},
      {"jogo.obz.tmp-000000", true},
      {"jogo.nrg.tmp-q9w8e7", true},
      {"jogo.ini.tmp-Ab12Cd", true},
      // The writer keeps the spelling of the file it replaces.
      {"JOGO.RGS.tmp-x1y2z3", true},
      // Not a temporary file of this game's state.
      {"outro.rgs.tmp-a1B2c3", false},
      {"salvo.rgs.tmp-a1B2c3", false},
      {"jogo.scp.tmp-a1B2c3", false},
      {"jogo.rgs.tmp-a1B2c", false},
      {"jogo.rgs.tmp-a1B2c34", false},
      {"jogo.rgs.tmp-a1.2c3", false},
      {"jogo.rgs.bak", false},
      {"jogo.rgs.tmp-", false},
  };
  // An hour-old modification time marks a file as left by a crash. The fresh file keeps the
  // current time and is kept.
  const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const Case& c : cases) {
    WriteFile(c.name, "x\r\n");
    fs::last_write_time(dir + c.name, longAgo);
  }
  // A save that another copy of the player may still be writing stays.
  WriteFile("jogo.obx.tmp-fresh1", "x\r\n");
  // A folder or a link of that name is never followed or removed, nor what the link points to.
  fs::create_directory(dir + "jogo.rgs.tmp-pasta1");
  WriteFile("alvo.txt", "x\r\n");
  // The link's name fits the pattern, yet neither the link nor alvo.txt may be removed.
  fs::create_symlink(dir + "alvo.txt", dir + "jogo.rgs.tmp-link01");
  Load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fs::exists(dir + c.name), !c.removed);
  }
  EXPECT_TRUE(fs::exists(dir + "jogo.obx.tmp-fresh1"));
  EXPECT_TRUE(fs::is_directory(dir + "jogo.rgs.tmp-pasta1"));
  EXPECT_TRUE(fs::is_symlink(dir + "jogo.rgs.tmp-link01"));
  EXPECT_TRUE(fs::exists(dir + "alvo.txt"));
  // The registers load normally despite the stray files.
  EXPECT_EQ(game.Registers, (std::vector<std::string>{"a", "b", "", "d", "e"}));
}

TEST_F(StateTest, StateCommands) {
  WriteGame();
  Load();
  WriteFile("Bola.obj", CrLfLines({"Bola", "bola", "uma bola", "praia", "bola.png"}));
  WriteFile("caneca.obj", CrLfLines({"caneca", "caneca", "uma caneca", "cozinha", "", "", "", ""}));
  WriteFile("faca.obj", CrLfLines({"faca", "faca", "uma faca", "sala", "", "", "", "", "extra"}));
  // saveregs copia adds .rgs, while x.rgs.bak is written as given. reset obj,Bola reloads Bola's
  // record from Bola.obj. saveregs with no name writes jogo.rgs, which then holds zz. The two
  // resets empty the registers and their names, and setdir sets PictureDir relative to the game
  // folder.
  WriteScript("start",
              "saveregs copia\nsaveregs x.rgs.bak\nreset obj,Bola\nreg= 0,zz\nsaveregs\n"
              "reset regs\nreset nomeregs\nsetdir patgrf,imgs\nfim\n");
  Run("start");
  EXPECT_EQ(ReadFile("copia.rgs"), CrLfLines({"a", "b", "", "d", "e"}));
  EXPECT_EQ(ReadFile("x.rgs.bak"), CrLfLines({"a", "b", "", "d", "e"}));
  EXPECT_EQ(ReadFile("jogo.rgs"), CrLfLines({"zz", "b", "", "d", "e"}));
  // A short definition file is padded to eight lines; only that object's record changes.
  EXPECT_EQ(
      std::vector<std::string>(game.ObjectRecords.begin(), game.ObjectRecords.begin() + 8),
      (std::vector<std::string>{"Bola", "bola", "uma bola", "praia", "bola.png", "", "", ""}));
  // Index 11 is caneca's location, its record at offset 8 plus 3, still "jog" because only Bola
  // was reset.
  EXPECT_EQ(game.ObjectRecords[11], "jog");
  EXPECT_EQ(game.Registers, std::vector<std::string>(5));
  EXPECT_EQ(game.RegisterNames, std::vector<std::string>(5));
  EXPECT_EQ(game.PictureDir, dir + "imgs/");

  // Resetting every object reloads caneca from caneca.obj. faca.obj has nine lines, yet the
  // records stay at 24, eight per object.
  WriteScript("todos", "reset objs,todos\nfim\n");
  Run("todos");
  EXPECT_EQ(game.ObjectRecords[11], "cozinha");
  EXPECT_EQ(game.ObjectRecords.size(), 24u);
}

TEST_F(StateTest, ResetOfAMissingDefinitionEndsTheRun) {
  WriteGame();
  Load();
  // The reset fails, so the line after it must never run.
  WriteScript("start", "reset objs\nreg= 0,depois\n");
  Run("start");
  EXPECT_EQ(dialogs.errors.size(), 1u);
  // Register 0 keeps its loaded value, which shows the run stopped at the failing line.
  EXPECT_EQ(game.Registers[0], "a");
}

}  // namespace
}  // namespace varneth::testing

namespace varneth::testing {
namespace {

// A game may name files to write or delete, but only inside its own folder.
TEST_F(StateTest, NamesLeadingOutOfTheGameFolderAreRefused) {
  WriteGame();
  Load();
  std::filesystem::create_directory(dir + "sub");
  WriteFile("sub/mapa.bmp", "x");
  WriteFile("fora.bmp", "x");
  // With the game folder moved to sub/, "../" in a name climbs into the fixture's own folder.
  game.GameDir = dir + "sub/";
  WriteScript("sub/start",
              "saveregs ../copia\nreset mapa,../fora.bmp\nreset mapa,mapa.bmp\n"
              "logon ../../registro\nsetdir patgrf,../..\nsaveregs /tmp/x\n");
  std::vector<std::string> trace = Run("start");
  // The refused names show up as an empty argument in the trace.
  EXPECT_EQ(trace[4], "   0: saveregs  <--- nome fora da pasta do jogo");
  EXPECT_EQ(trace[5], "   1: reset  <--- nome fora da pasta do jogo");
  EXPECT_EQ(trace[7], "   3: logon  <--- nome fora da pasta do jogo");
  EXPECT_FALSE(std::filesystem::exists(dir + "copia.rgs"));
  EXPECT_TRUE(std::filesystem::exists(dir + "fora.bmp"));
  // reset mapa with a name inside the folder deletes that file, while fora.bmp outside survives.
  EXPECT_FALSE(std::filesystem::exists(dir + "sub/mapa.bmp"));
  EXPECT_EQ(game.LogName, "");
  // setdir patgrf,../.. gets no marker in the trace but leaves PictureDir where it was.
  EXPECT_EQ(game.PictureDir, dir);
  EXPECT_FALSE(std::filesystem::exists("/tmp/x.rgs"));
  // Only a whole ".." component climbs, so "b..c" is an ordinary name.
  EXPECT_TRUE(StaysInsideFolder("a/b..c/d.bmp"));
  EXPECT_FALSE(StaysInsideFolder("a/../../b"));
}

// A folder elsewhere for the links of a game to point at, removed afterwards.
struct FolderElsewhere {
  FolderElsewhere() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varneth-fora-XXXXXX").string();
    // The trailing slash lets file names be appended directly to dir.
    dir = ::mkdtemp(pattern.data());
    dir += "/";
  }
  ~FolderElsewhere() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      names.push_back(entry.path().filename().string());
    // Sorting makes the comparison independent of the order in which the folder is listed.
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string dir;
};

// Links in the game folder lead writes nowhere else: "setdir" keeps its folders, the commands
// that write refuse the name, and the saves at the end of a run and at shutdown fail, reported.
TEST_F(StateTest, WritesNeverFollowALinkOutOfTheGameFolder) {
  FolderElsewhere elsewhere;
  std::ofstream(elsewhere.dir + "alvo.rgs") << "intacto";
  std::ofstream(elsewhere.dir + "m.bmp") << "x";
  WriteGame();
  Load();
  // fora and copia.rgs lead outside the game folder, while atalho leads to sub/ inside it.
  std::filesystem::create_directory_symlink(elsewhere.dir, dir + "fora");
  std::filesystem::create_symlink(elsewhere.dir + "alvo.rgs", dir + "copia.rgs");
  std::filesystem::create_directory(dir + "sub");
  std::filesystem::create_directory_symlink(dir + "sub", dir + "atalho");
  WriteScript("start",
              "setdir patadv,fora\nsetdir patgrf,fora\nsaveregs copia\nsaveregs fora/x\n"
              "logon fora/log\nreset mapa,fora/m.bmp\n");
  std::vector<std::string> trace = Run("start");
  const std::string outside = " <--- nome fora da pasta do jogo";
  EXPECT_EQ(std::vector<std::string>(trace.begin() + 4, trace.begin() + 10),
            (std::vector<std::string>{"   0: setdir ", "   1: setdir ", "   2: saveregs " + outside,
                                      "   3: saveregs " + outside, "   4: logon " + outside,
                                      "   5: reset " + outside}));
  // Neither setdir took effect, though their trace lines carry no marker.
  EXPECT_EQ(game.GameDir, dir);
  EXPECT_EQ(game.PictureDir, dir);
  EXPECT_EQ(elsewhere.Names(), (std::vector<std::string>{"alvo.rgs", "m.bmp"}));
  // Reading copia.rgs goes through the link to alvo.rgs, and its text is unchanged.
  EXPECT_EQ(ReadFile("copia.rgs"), "intacto");

  // A link to a folder of the game itself is a folder of the game.
  WriteScript("start", "setdir patadv,atalho\nsaveregs dentro\n");
  Run("start");
  // GameDir takes the link's own path, and the save lands in sub/, where the link points.
  EXPECT_EQ(game.GameDir, dir + "atalho/");
  EXPECT_EQ(ReadFile("sub/dentro.rgs"), CrLfLines({"a", "b", "", "d", "e"}));

  // Were the game folder to lead out anyway, nothing is written there.
  game.GameDir = dir + "fora/";
  EXPECT_THROW(SaveGameState(game), ScriptFailure);
  std::vector<std::string> failed = ShutdownGame(game, GeometryFromSettings(game));
  EXPECT_EQ(failed.size(), 5u) << "the game's settings and its four state files";
  EXPECT_EQ(elsewhere.Names(), (std::vector<std::string>{"alvo.rgs", "m.bmp"}));
}

}  // namespace
}  // namespace varneth::testing
