// Finding a game's settings file: the name's rule and the files of a folder.
#include "player/game_finder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_game_folder.h"

namespace varneth {
namespace {

// A name matches when it ends in ".ini" compared without case and has at least one character
// before it, so ".ini" alone and "farol.ini.bak" do not.
TEST(GameFinderTest, ASettingsNameEndsInIniInAnyCaseAfterAName) {
  struct Case {
    const char* name;
    bool settings;
  } cases[] = {{"farol.ini", true}, {"FAROL.INI", true}, {"a.Ini", true},
               {".ini", false},     {"ini", false},      {"farol.ini.bak", false},
               {"farol.in", false}, {"farolini", false}};
  for (const Case& c : cases) EXPECT_EQ(IsSettingsFileName(c.name), c.settings) << c.name;
}

TEST(GameFinderTest, TheSettingsFilesOfAFolderAreRegularFilesOrLinksToThem) {
  testing::TempGameFolder folder;
  namespace fs = std::filesystem;
  // Beside the plain files come a folder named like a settings file, a link to praia.ini that
  // counts, and a broken link that does not.
  for (const char* name : {"FAROL.INI", "praia.ini", "notas.txt"}) std::ofstream(folder.dir + name);
  fs::create_directory(folder.dir + "pasta.ini");
  fs::create_symlink(folder.dir + "praia.ini", folder.dir + "ligado.ini");
  fs::create_symlink(folder.dir + "nada", folder.dir + "quebrado.ini");

  SettingsFiles found = SettingsFilesIn(folder.dir);
  EXPECT_TRUE(found.readable);
  // The expected order puts "FAROL.INI" first, as upper-case letters come before lower-case ones
  // in byte order.
  EXPECT_EQ(found.names, (std::vector<std::string>{"FAROL.INI", "ligado.ini", "praia.ini"}));

  // A folder that cannot be listed reports readable as false and no names.
  found = SettingsFilesIn(folder.dir + "nao-existe");
  EXPECT_FALSE(found.readable);
  EXPECT_TRUE(found.names.empty());
}

}  // namespace
}  // namespace varneth
