// The launcher: the window the player opens when it is started without a game. It lists the games
// in the player's games folder with their opening pictures, adds new ones, and plays one.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QImage>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace varneth {

// A game of the games folder: a subfolder holding exactly one settings file.
struct LauncherGame {
  std::string name;      // the folder's name
  std::string settings;  // the path of its settings file
  QImage opening;        // its opening picture; null when it has none or it cannot be read
};

// The games folder: "varneth/games" in the desktop's data folder ($XDG_DATA_HOME).
std::string GamesFolder();

// The games of `folder`, sorted by name without regard to case. Folders that hold no settings
// file, or more than one, are no games and are left out.
std::vector<LauncherGame> ListGames(const std::string& folder);

// Puts the game folder `source` into `gamesFolder` under its own name: a copy (symbolic links
// copied as links, so that none leads the copy out of its folder), or a symbolic link to it.
// Nothing is left half done. Returns a message for the player, or "" when it worked.
std::string AddGame(const std::string& gamesFolder, const std::string& source, bool link);

class Launcher : public QDialog {
  Q_DECLARE_TR_FUNCTIONS(Launcher)

 public:
  explicit Launcher(std::string gamesFolder, QWidget* parent = nullptr);

  // Reads the games folder again.
  void Refresh();
  // The settings file of the game chosen with "Play"; empty until then.
  const std::string& Chosen() const { return chosen_; }

  QListWidget* Games() const { return list_; }
  QPushButton* PlayButton() const { return play_; }
  QPushButton* AddButton() const { return add_; }

 private:
  void AskForGame();
  void PlaySelected();

  std::string gamesFolder_;
  std::vector<LauncherGame> games_;
  std::string chosen_;
  QListWidget* list_ = nullptr;
  QLabel* empty_ = nullptr;
  QPushButton* play_ = nullptr;
  QPushButton* add_ = nullptr;
};

}  // namespace varneth
