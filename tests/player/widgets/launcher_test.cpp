// The launcher offscreen: the games of the games folder with their opening pictures, adding a
// game by copy or by link, and "Play" starting the chosen game.
#include "player/widgets/launcher.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "graphics/picture_codecs.h"
#include "player_fixture.h"
#include "shell/game_loader.h"
#include "support/game_fixture.h"

namespace varneth {
namespace {

namespace fs = std::filesystem;

// Points XDG_DATA_HOME at a temporary folder for each test, so the launcher's games folder lands
// at root_.dir + "data/varneth/games", and puts the variable back as it was afterwards.
class LauncherTest : public ::testing::Test {
 protected:
  LauncherTest() {
    const char* old = std::getenv("XDG_DATA_HOME");
    if (old) oldDataHome_ = old;
    // Whether the variable existed is kept apart from its text, so the destructor can unset it
    // rather than leave it set but empty.
    hadDataHome_ = old != nullptr;
    ::setenv("XDG_DATA_HOME", (root_.dir + "data").c_str(), 1);
    // The path GamesFolder() is expected to give under the changed XDG_DATA_HOME.
    games_ = root_.dir + "data/varneth/games";
  }
  ~LauncherTest() override {
    if (hadDataHome_)
      ::setenv("XDG_DATA_HOME", oldDataHome_.c_str(), 1);
    else
      ::unsetenv("XDG_DATA_HOME");
  }

  void Write(const std::string& path, const std::string& bytes) {
    // Parent folders are made first, so a game can be written into folders that do not exist yet.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // A game that closes itself at once; `opening` names its opening picture, if any.
  void MakeGame(const std::string& folder, const std::string& name,
                const std::string& opening = "") {
    Write(folder + "/" + name + ".ini",
          testing::SettingsFile({{5, "3"}, {11, "640"}, {12, "400"}, {13, opening}}));
    Write(folder + "/" + name + ".rgs", "\r\n\r\n\r\n\r\n");
    Write(folder + "/" + name + ".obz", "");
    Write(folder + "/" + name + ".obx", "");
    // Register 1 gets the game's own name, so a run shows which game actually started.
    Write(folder + "/start.scp", "reg= 1," + name + "\r\nencerrar 0\r\n");
  }

  testing::TempGameFolder root_;
  std::string games_;
  std::string oldDataHome_;
  bool hadDataHome_ = false;
};

TEST_F(LauncherTest, ListsTheGamesOfTheDataFolderWithTheirOpeningPictures) {
  EXPECT_EQ(GamesFolder(), games_);
  MakeGame(games_ + "/zebra", "zebra");
  MakeGame(games_ + "/Beira", "praia", "abertura.bmp");
  Write(games_ + "/Beira/abertura.bmp", WriteBmp(Bitmap(32, 20, Rgb(200, 40, 10))));
  // Not games: a folder without settings, one with two, a loose file, and a picture that
  // leads out of its game's folder.
  Write(games_ + "/vazia/leia.txt", "nada");
  MakeGame(games_ + "/dupla", "um");
  // A second settings file in the same folder makes "dupla" no game at all.
  MakeGame(games_ + "/dupla", "dois");
  Write(games_ + "/solto.ini", "");
  // "fora" is still listed (item 1), but its picture path leaves its folder, so it gets no icon.
  MakeGame(games_ + "/fora", "fora", "../Beira/abertura.bmp");

  Launcher launcher(GamesFolder());
  QListWidget* list = launcher.Games();
  ASSERT_EQ(list->count(), 3);
  // Items carry the folder's name, not the game's: the folder "Beira" holds the game "praia".
  EXPECT_EQ(list->item(0)->text(), "Beira");
  EXPECT_EQ(list->item(1)->text(), "fora");
  EXPECT_EQ(list->item(2)->text(), "zebra");
  QImage opening = list->item(0)->icon().pixmap(list->iconSize()).toImage();
  ASSERT_FALSE(opening.isNull());
  // The scaled icon's middle pixel keeps the colour of the 32×20 opening picture.
  EXPECT_EQ(opening.pixelColor(opening.width() / 2, opening.height() / 2), QColor(200, 40, 10));
  EXPECT_TRUE(list->item(1)->icon().isNull());
  EXPECT_TRUE(list->item(2)->icon().isNull());
  EXPECT_TRUE(launcher.PlayButton()->isEnabled());
}

TEST_F(LauncherTest, WithoutGamesPlayIsOff) {
  Launcher launcher(GamesFolder());
  EXPECT_EQ(launcher.Games()->count(), 0);
  EXPECT_FALSE(launcher.PlayButton()->isEnabled());
  QTest::mouseClick(launcher.PlayButton(), Qt::LeftButton);
  EXPECT_EQ(launcher.Chosen(), "");
}

TEST_F(LauncherTest, AddsAGameByCopyOrByLink) {
  const std::string source = root_.dir + "fonte/aventura";
  MakeGame(source, "aventura");
  // A link to a file outside the game, to see that copying keeps it as a link.
  fs::create_symlink("/etc/hostname", source + "/atalho");

  EXPECT_EQ(AddGame(games_, source, false), "");
  EXPECT_TRUE(fs::is_regular_file(games_ + "/aventura/aventura.ini"));
  EXPECT_TRUE(fs::is_regular_file(games_ + "/aventura/start.scp"));
  // A link of the game is copied as a link, never as the file it names.
  EXPECT_TRUE(fs::is_symlink(games_ + "/aventura/atalho"));
  // Nothing of the copy's staging folder is left beside it.
  int entries = 0;
  // exists() follows links, so a dangling staging link would not be counted; 1 means only
  // "aventura" is there.
  for (const auto& entry : fs::directory_iterator(games_)) entries += entry.exists() ? 1 : 0;
  EXPECT_EQ(entries, 1);

  EXPECT_NE(AddGame(games_, source, false).find("already a game named aventura"),
            std::string::npos);
  EXPECT_NE(AddGame(games_, root_.dir + "fonte", false).find("not a game folder"),
            std::string::npos);
  EXPECT_NE(AddGame(games_, root_.dir + "nada", true).find("is not a folder"), std::string::npos);

  const std::string other = root_.dir + "longe/outra";
  MakeGame(other, "outra");
  // The trailing slash still yields the name "outra"; true asks for a link instead of a copy.
  EXPECT_EQ(AddGame(games_, other + "/", true), "");
  EXPECT_TRUE(fs::is_symlink(games_ + "/outra"));

  Launcher launcher(GamesFolder());
  // The linked folder is listed like a copied one, after "aventura".
  ASSERT_EQ(launcher.Games()->count(), 2);
  EXPECT_EQ(launcher.Games()->item(1)->text(), "outra");
}

TEST_F(LauncherTest, PlayStartsTheChosenGame) {
  MakeGame(games_ + "/primeiro", "primeiro");
  MakeGame(games_ + "/segundo", "segundo");
  Launcher launcher(GamesFolder());
  launcher.show();
  launcher.Games()->setCurrentRow(1);
  QTest::mouseClick(launcher.PlayButton(), Qt::LeftButton);
  EXPECT_EQ(launcher.result(), QDialog::Accepted);
  // Chosen() is the chosen game's settings file, not its folder.
  ASSERT_EQ(launcher.Chosen(), games_ + "/segundo/segundo.ini");

  HeadlessEventLoop loop;
  PosixShell shell;
  testing::RecordingDialogs dialogs;
  Player player(Platform{loop, shell, dialogs});
  // The settings path is split into the game's folder and its base name, "segundo", which Start
  // takes.
  player.Start(FolderOf(launcher.Chosen()), BaseNameWithoutExtension(launcher.Chosen()));
  ASSERT_TRUE(player.LoadGameAndRun("start"));
  loop.Run(-1);
  EXPECT_EQ(player.Game().GameName, "segundo");
  EXPECT_EQ(player.Game().Registers[1], "segundo");
  // The chosen game's start script closes it, so the loop ends with a quit request.
  EXPECT_TRUE(loop.QuitRequested());
}

}  // namespace
}  // namespace varneth
