// A game's font through Qt: usable by this process under the game's name, and installed nowhere.
#include "platform/qt/qt_system.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <filesystem>
#include <set>
#include <string>

namespace varneth {
namespace {

// The files under the folders where fonts get installed for a user, to see that none appears.
std::set<std::string> UserFontFiles() {
  std::set<std::string> files;
  QStringList folders = QStandardPaths::standardLocations(QStandardPaths::FontsLocation);
  folders << QDir::homePath() + "/.fonts";
  for (const QString& folder : folders) {
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder.toStdString(), error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
      files.insert(it->path().string());
  }
  return files;
}

TEST(QtSystemTest, AGameFontServesThisProcessUnderTheGamesName) {
  const char* kSource = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  if (!std::filesystem::exists(kSource)) GTEST_SKIP() << "no font to install: " << kSource;
  QTemporaryDir game;
  ASSERT_TRUE(game.isValid());
  const std::string folder = game.path().toStdString() + "/";
  std::filesystem::copy_file(kSource, folder + "mono.ttf");
  std::filesystem::copy_file(kSource, folder + "Mono Antiga.ttf");
  {
    std::FILE* f = std::fopen((folder + "falsa.ttf").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("isto n\xE3o \xE9 uma fonte", f);
    std::fclose(f);
  }
  const std::set<std::string> before = UserFontFiles();

  // A name that nothing maps resolves to some other family, so the checks below mean something.
  ASSERT_NE(QFontInfo(QFont("Letra do Jogo")).family(), "DejaVu Sans Mono");
  QtSystemServices system;
  EXPECT_TRUE(system.AddApplicationFont("Letra do Jogo", folder + "mono.ttf"));
  EXPECT_EQ(QFontInfo(QFont("Letra do Jogo")).family(), "DejaVu Sans Mono");
  // A game names fonts in Windows-1252.
  EXPECT_TRUE(system.AddApplicationFont("G\xF3tica", folder + "Mono Antiga.ttf"));
  EXPECT_EQ(QFontInfo(QFont(QString::fromUtf8("Gótica"))).family(), "DejaVu Sans Mono");
  // Its family name needs no second name.
  EXPECT_TRUE(system.AddApplicationFont("DejaVu Sans Mono", folder + "mono.ttf"));
  EXPECT_FALSE(system.AddApplicationFont("Falsa", folder + "falsa.ttf"));
  EXPECT_FALSE(system.AddApplicationFont("Ausente", folder + "ausente.ttf"));

  EXPECT_EQ(UserFontFiles(), before);
  std::set<std::string> inGame;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    inGame.insert(entry.path().filename().string());
  EXPECT_EQ(inGame, (std::set<std::string>{"Mono Antiga.ttf", "falsa.ttf", "mono.ttf"}));
}

}  // namespace
}  // namespace varneth
