// Snapshots of the saved state: the bytes the shutdown would write, and their restoring as one
// set that a failure leaves untouched.
#include "shell/state_snapshot.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files.h"
#include "shell/game_loader.h"
#include "shell/settings.h"
#include "support/game_fixture.h"

namespace varneth::testing {
namespace {

class SnapshotTest : public GameFixture {
 protected:
  // A game "jogo" with four registers and one object, at the place "praia".
  SnapshotTest() {
    // The settings file is built from 110 lines, all empty except the four set below, and joined
    // into the file's text by JoinGameLines.
    std::vector<std::string> ini(110);
    ini[5] = "3";
    ini[10] = "praia";
    ini[11] = "900";
    ini[12] = "420";
    WriteFile("jogo.ini", JoinGameLines(ini));
    WriteFile("jogo.rgs", CrLfLines({"a", "b", "c", "d"}));
    WriteFile("jogo.obz", CrLfLines({"faca"}));
    WriteFile("jogo.obx", CrLfLines({"faca", "faca", "uma faca", "praia", "", "", "", ""}));
    // The program is started first and then the game loaded, so every test begins from the state
    // read back from the files written above.
    StartProgram(game, dir, "jogo");
    LoadGame(game, "jogo");
  }

  // These are the five files that make up one snapshot; the first test checks that a snapshot
  // holds exactly this many.
  std::vector<std::string> StateFileNames() {
    return {"jogo.ini", "jogo.rgs", "jogo.obx", "jogo.obz", "jogo.nrg"};
  }
  // Reads the current bytes of each state file, keyed by name, so a test can compare the disk
  // before and after a restore.
  std::map<std::string, std::string> FilesNow() {
    std::map<std::string, std::string> files;
    for (const std::string& name : StateFileNames()) files[name] = ReadFile(name);
    return files;
  }

  // This geometry goes to both the snapshot and the shutdown; after a restore its width reappears
  // as "640" in the settings.
  const WindowGeometry window_{10, 20, 640, 480};
};

TEST_F(SnapshotTest, HoldsWhatTheShutdownWritesAndChangesNothing) {
  // A byte above 0x7F in a register checks that the snapshot keeps the bytes exactly as they are.
  game.Registers[1] = "ol\xE1";
  game.RegisterNames[2] = "nome";
  game.CurrentLocation = "sala";
  game.Settings[40] = "mudado";
  // The settings are copied so the test can prove that taking the snapshot computes its bytes
  // without writing into game.Settings.
  std::vector<std::string> settingsBefore = game.Settings;
  StateSnapshot snapshot = TakeStateSnapshot(game, window_, {});
  EXPECT_EQ(game.Settings, settingsBefore);
  EXPECT_EQ(snapshot.location, "sala");

  // The shutdown then writes the same state to disk, so each snapshot entry must match the file
  // byte for byte.
  ASSERT_TRUE(ShutdownGame(game, window_).empty());
  ASSERT_EQ(snapshot.files.size(), StateFileNames().size());
  for (const std::string& name : StateFileNames()) {
    SCOPED_TRACE(name);
    const SnapshotFile* file = snapshot.Find(name);
    ASSERT_TRUE(file && file->bytes);
    EXPECT_EQ(*file->bytes, ReadFile(name));
  }
}

TEST_F(SnapshotTest, EqualContentsAreSharedWithThePreviousSnapshot) {
  StateSnapshot first = TakeStateSnapshot(game, window_, {});
  game.Registers[0] = "x";
  // Passing the earlier snapshot lets unchanged files reuse its buffer. jogo.obx is untouched, so
  // both point to the same bytes; jogo.rgs changed, so its contents differ.
  StateSnapshot second = TakeStateSnapshot(game, window_, {}, &first);
  EXPECT_EQ(second.Find("jogo.obx")->bytes, first.Find("jogo.obx")->bytes);
  EXPECT_NE(*second.Find("jogo.rgs")->bytes, *first.Find("jogo.rgs")->bytes);
}

TEST_F(SnapshotTest, RestoreGivesBackTheFilesAndTheState) {
  // mapa.bmp does not exist yet, so it is recorded with null bytes, which on restore means the
  // file must be absent.
  StateSnapshot before = TakeStateSnapshot(game, window_, {"mapa.bmp"});
  ASSERT_TRUE(before.Find("mapa.bmp") && !before.Find("mapa.bmp")->bytes);
  game.Registers = {"w", "x", "y", "z"};
  game.CurrentLocation = "sala";
  // The changed state, a different window and the new mapa.bmp all overwrite the disk, so the
  // restore has to undo every one of them.
  ASSERT_TRUE(ShutdownGame(game, {0, 0, 300, 200}).empty());
  WriteFile("mapa.bmp", "BM with an addition");

  RestoreStateSnapshot(in, before);
  for (const SnapshotFile& file : before.files) {
    SCOPED_TRACE(file.name);
    if (file.bytes)
      EXPECT_EQ(ReadFile(file.name), *file.bytes);
    else
      EXPECT_FALSE(std::filesystem::exists(dir + file.name));
  }
  // The game is reloaded from the restored files: the original registers, the location "praia",
  // and a width of 640 from the snapshot's window rather than 300.
  EXPECT_EQ(game.Registers, (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(game.CurrentLocation, "praia");
  EXPECT_EQ(game.Setting(SettingsLine::kWindowWidth), "640");
}

TEST_F(SnapshotTest, AFailureLeavesTheOldSet) {
  // Disk and game agree before the snapshot. The state is then changed and written again, so `old`
  // holds files that differ from `saved`.
  ASSERT_TRUE(ShutdownGame(game, window_).empty());
  StateSnapshot saved = TakeStateSnapshot(game, window_, {});
  game.Registers = {"w", "x", "y", "z"};
  game.Settings[40] = "mudado";
  ASSERT_TRUE(ShutdownGame(game, window_).empty());
  const std::map<std::string, std::string> old = FilesNow();

  struct Case {
    const char* what;
    std::function<void(StateSnapshot&)> spoil;
  };
  // Each case spoils a copy of `saved`. The restore must throw LoadError, leave every file at its
  // `old` bytes and keep the changed registers.
  const Case cases[] = {
      // The last file cannot be put in place: the four before it go back.
      {"a folder where the names file goes",
       [&](StateSnapshot&) {
         // A folder in place of jogo.nrg makes putting the final file in place fail.
         std::filesystem::remove(dir + "jogo.nrg");
         std::filesystem::create_directory(dir + "jogo.nrg");
       }},
      {"a name that leaves the game's folder",
       [](StateSnapshot& s) {
         // The extra entry reuses the registers' bytes under a name that climbs out of the folder.
         s.files.push_back({"../fora.rgs", s.files[1].bytes});
       }},
      // Written in full, but the game cannot load from it.
      {"a settings file without its register count",
       [](StateSnapshot& s) { s.files[0].bytes = std::make_shared<const std::string>("x\r\n"); }},
      {"no registers file", [](StateSnapshot& s) { s.files[1].bytes = nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StateSnapshot spoilt = saved;
    c.spoil(spoilt);
    EXPECT_THROW(RestoreStateSnapshot(in, spoilt), LoadError);
    for (const auto& [name, bytes] : old) {
      SCOPED_TRACE(name);
      // The folder made by the first case is skipped here because it cannot be read as a file.
      if (std::filesystem::is_directory(dir + name)) continue;
      EXPECT_EQ(ReadFile(name), bytes);
    }
    EXPECT_EQ(game.Registers, (std::vector<std::string>{"w", "x", "y", "z"}));
    // jogo.nrg is rebuilt as a plain file each round, undoing the first case's folder before the
    // next case runs.
    std::filesystem::remove(dir + "jogo.nrg");
    WriteFile("jogo.nrg", old.at("jogo.nrg"));
  }
  // No temporary file is left behind.
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace varneth::testing
