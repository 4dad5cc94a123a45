// The launcher: the window the player opens when it is started without a game. It lists the games
// in the player's games folder with their opening pictures, adds new ones, and plays one.
#include "player/widgets/launcher.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine/settings_lines.h"
#include "graphics/picture_loader.h"
#include "platform/files.h"
#include "platform/game_sandbox.h"
#include "platform/qt/readable_colors.h"
#include "platform/qt/ui_language.h"
#include "player/game_finder.h"
#include "shell/settings.h"

namespace varneth {
namespace {

namespace fs = std::filesystem;

// The list shows each opening picture within this box, its shape kept.
constexpr int kPictureWidth = 160;
constexpr int kPictureHeight = 100;

// The one settings file of a folder, or "" when it holds none or several.
std::string OnlySettingsFile(const fs::path& folder) {
  // Joins the folder with the single name found, so the result is a full path; zero or several
  // settings files both give "".
  const SettingsFiles found = SettingsFilesIn(folder.string());
  return found.names.size() == 1 ? (folder / found.names[0]).string() : std::string();
}

// The opening picture that a game's settings name, read with the player's own loader and kept
// inside the game's folder like every other game file.
QImage OpeningPicture(const std::string& folder, const std::string& settings) {
  const GameSandbox files(folder, DataFolder());
  QImage image;
  try {
    std::vector<std::string> lines = LoadSettings(files, settings);
    const std::string& name = lines[SettingsLine::kOpeningPicture];
    Bitmap picture;
    // The image is made only when the settings name a picture, LoadPicture returns false and the
    // bitmap has pixels. In every other case the image stays null, and Refresh then lists the game
    // without an icon.
    if (!name.empty() && !LoadPicture(files, folder, name, picture) && !picture.IsEmpty()) {
      // This QImage only wraps the bitmap's bytes. The scaled copy below owns its own pixels, so
      // it stays valid after `picture` is destroyed.
      QImage view(reinterpret_cast<const uchar*>(picture.Data()), picture.Width(), picture.Height(),
                  picture.BytesPerLine(), QImage::Format_ARGB32);
      image =
          view.scaled(kPictureWidth, kPictureHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
  } catch (const LoadError&) {
    // A game whose settings cannot be read is still listed: "Play" reports why it cannot start.
  } catch (const PictureSizeError&) {
  }
  // A null image here means no picture, for whatever reason; load errors never reach the caller.
  return image;
}

// A message of the launcher in the player's language, %1 and %2 filled in byte for byte.
std::string Message(const char* source, std::initializer_list<std::string_view> args) {
  // The source text is translated first, then the arguments are filled in.
  return FillMessage(Launcher::tr(source), args);
}

// A path ending in a separator has no file name, so the parent is used: "/home/u/Doom/" gives
// "Doom", and "/home/u/Doom" gives the same.
std::string FolderName(const std::string& path) {
  fs::path p(path);
  if (!p.has_filename()) p = p.parent_path();
  return p.filename().string();
}

}  // namespace

// On Linux the generic data location is usually ~/.local/share, giving
// ~/.local/share/varneth/games.
std::string GamesFolder() {
  QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return data.toStdString() + "/varneth/games";
}

// A missing or unreadable folder yields an empty list. An error while iterating stops the loop and
// keeps the games found so far.
std::vector<LauncherGame> ListGames(const std::string& folder) {
  std::vector<LauncherGame> games;
  std::error_code ec;
  for (fs::directory_iterator entry(folder, ec), end; !ec && entry != end; entry.increment(ec)) {
    std::error_code statusError;
    // directory_entry::is_directory follows symlinks, so games added as links are listed too; an
    // entry whose status cannot be read is skipped.
    if (!entry->is_directory(statusError)) continue;
    std::string settings = OnlySettingsFile(entry->path());
    if (settings.empty()) continue;
    std::string gameFolder = entry->path().string() + "/";
    games.push_back(
        {entry->path().filename().string(), settings, OpeningPicture(gameFolder, settings)});
  }
  // Sorted without regard to case, so "alpha" comes before "Beta".
  std::sort(games.begin(), games.end(), [](const LauncherGame& a, const LauncherGame& b) {
    return QString::fromStdString(a.name).compare(QString::fromStdString(b.name),
                                                  Qt::CaseInsensitive) < 0;
  });
  return games;
}

// Returns "" on success, otherwise the first problem as a message. The checks run in order: source
// is a folder, it holds exactly one settings file, it has a usable name, the games folder can be
// made, and the name is not taken.
std::string AddGame(const std::string& gamesFolder, const std::string& source, bool link) {
  std::error_code ec;
  if (!fs::is_directory(source, ec))
    return Message(QT_TRANSLATE_NOOP("Launcher", "%1 is not a folder."), {source});
  if (OnlySettingsFile(source).empty())
    return Message(QT_TRANSLATE_NOOP("Launcher",
                                     "%1 is not a game folder: it must hold exactly one settings "
                                     "file (NAME.ini)."),
                   {source});
  const std::string name = FolderName(source);
  if (name.empty() || name == "." || name == "..")
    return Message(QT_TRANSLATE_NOOP("Launcher", "%1 has no name to list it by."), {source});
  fs::create_directories(gamesFolder, ec);
  if (ec)
    return Message(QT_TRANSLATE_NOOP("Launcher", "Cannot make the games folder %1: %2"),
                   {gamesFolder, ec.message()});
  const fs::path target = fs::path(gamesFolder) / name;
  // symlink_status does not follow links, so a dangling link of the same name still counts as
  // taken.
  if (fs::exists(fs::symlink_status(target, ec)))
    return Message(QT_TRANSLATE_NOOP("Launcher", "There is already a game named %1 in %2."),
                   {name, gamesFolder});
  if (link) {
    // The link stores an absolute target, so it still resolves whatever the current folder is when
    // the games are listed.
    fs::path absolute = fs::absolute(source, ec);
    if (!ec) fs::create_directory_symlink(absolute, target, ec);
    return ec ? Message(QT_TRANSLATE_NOOP("Launcher", "Cannot link %1: %2"), {source, ec.message()})
              : std::string();
  }
  // Copied beside the target and renamed into place, so that a copy cut short is never listed.
  std::string staging = (fs::path(gamesFolder) / ("." + name + ".new-XXXXXX")).string();
  // mkdtemp replaces the trailing XXXXXX in place inside `staging`, so the string then names the
  // created folder.
  if (!::mkdtemp(staging.data()))
    return Message(QT_TRANSLATE_NOOP("Launcher", "Cannot copy %1 into %2."), {source, gamesFolder});
  // copy_symlinks copies links inside the game as links rather than copying what they point to.
  fs::copy(source, staging, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  if (!ec) fs::rename(staging, target, ec);
  // A failed copy or rename removes the partial staging folder; an error during that cleanup is
  // ignored so the original error is the one reported.
  if (ec) {
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    return Message(QT_TRANSLATE_NOOP("Launcher", "Cannot copy %1: %2"), {source, ec.message()});
  }
  return {};
}

Launcher::Launcher(std::string gamesFolder, QWidget* parent)
    : QDialog(parent), gamesFolder_(std::move(gamesFolder)) {
  setObjectName("Launcher");
  setWindowTitle("Varneth");
  MakeReadable(*this);
  setAccessibleName(tr("Varneth games"));
  setAccessibleDescription(
      tr("The games in your games folder: choose one and play it, or add one"));
  auto* layout = new QVBoxLayout(this);
  empty_ = new QLabel(this);
  empty_->setWordWrap(true);
  layout->addWidget(empty_);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("LauncherGames"));
  list_->setAccessibleName(tr("Games"));
  list_->setAccessibleDescription(
      tr("Each game with its opening picture; Enter or a double click plays it"));
  // The label's "&Games" mnemonic moves focus to the list.
  empty_->setBuddy(list_);
  list_->setViewMode(QListView::IconMode);
  list_->setIconSize(QSize(kPictureWidth, kPictureHeight));
  list_->setResizeMode(QListView::Adjust);
  list_->setMovement(QListView::Static);
  list_->setSpacing(8);
  list_->setWordWrap(true);
  layout->addWidget(list_, 1);
  auto* buttons = new QHBoxLayout;
  add_ = new QPushButton(tr("&Add game\u2026"), this);
  add_->setAccessibleDescription(tr("Copies a game folder into your games folder, or links to it"));
  play_ = new QPushButton(tr("&Play"), this);
  play_->setAccessibleDescription(tr("Plays the chosen game"));
  play_->setDefault(true);
  // The list first, then its buttons; Escape closes the launcher, as closing its window does.
  setTabOrder(list_, play_);
  setTabOrder(play_, add_);
  buttons->addWidget(add_);
  buttons->addStretch(1);
  buttons->addWidget(play_);
  layout->addLayout(buttons);
  resize(600, 400);

  connect(add_, &QPushButton::clicked, this, [this] { AskForGame(); });
  connect(play_, &QPushButton::clicked, this, [this] { PlaySelected(); });
  connect(list_, &QListWidget::itemActivated, this, [this] { PlaySelected(); });
  // Play is usable only while a row is current, for example not after an empty refresh.
  connect(list_, &QListWidget::currentRowChanged, this,
          [this](int row) { play_->setEnabled(row >= 0); });
  Refresh();
}

void Launcher::Refresh() {
  games_ = ListGames(gamesFolder_);
  list_->clear();
  for (const LauncherGame& game : games_) {
    auto* item = new QListWidgetItem(QString::fromStdString(game.name), list_);
    if (!game.opening.isNull()) item->setIcon(QIcon(QPixmap::fromImage(game.opening)));
    item->setToolTip(QString::fromStdString(game.settings));
  }
  // A "&" in the folder's name is no mnemonic.
  const QString folder = QFile::decodeName(QByteArray::fromStdString(gamesFolder_))
                             .replace(QLatin1Char('&'), QStringLiteral("&&"));
  empty_->setText(games_.empty()
                      ? tr("No games yet in %1. Add one with \"Add game\u2026\".").arg(folder)
                      : tr("&Games in %1:").arg(folder));
  // With at least one game, the first is preselected so Enter plays it straight away.
  if (!games_.empty()) list_->setCurrentRow(0);
  play_->setEnabled(!games_.empty());
}

void Launcher::AskForGame() {
  // From the home folder: wherever the program happened to be started from means nothing here.
  QString folder =
      QFileDialog::getExistingDirectory(this, tr("Add game: the game's folder"), QDir::homePath());
  if (folder.isEmpty()) return;
  QMessageBox ask(QMessageBox::Question, tr("Add game"),
                  tr("Copy the game into your games folder, or link to it where it is?"),
                  QMessageBox::NoButton, this);
  QPushButton* copy = ask.addButton(tr("&Copy"), QMessageBox::AcceptRole);
  QPushButton* link = ask.addButton(tr("&Link"), QMessageBox::AcceptRole);
  ask.setDefaultButton(copy);
  ask.setEscapeButton(ask.addButton(QMessageBox::Cancel));
  ask.exec();
  // Cancel, Escape or closing the box leaves clickedButton as neither choice, so nothing is added.
  if (ask.clickedButton() != copy && ask.clickedButton() != link) return;
  std::string error = AddGame(gamesFolder_, folder.toStdString(), ask.clickedButton() == link);
  if (!error.empty()) {
    QMessageBox::warning(this, tr("Add game"), QString::fromStdString(error));
    return;
  }
  Refresh();
  // After the refresh the new game is found by its folder name, the same name AddGame listed it
  // under, and becomes the current row.
  const std::string name = FolderName(folder.toStdString());
  for (size_t i = 0; i < games_.size(); ++i)
    if (games_[i].name == name) list_->setCurrentRow(static_cast<int>(i));
}

void Launcher::PlaySelected() {
  int row = list_->currentRow();
  // Guards against no selection and against a row left over from a list that no longer matches
  // `games_`.
  if (row < 0 || static_cast<size_t>(row) >= games_.size()) return;
  chosen_ = games_[static_cast<size_t>(row)].settings;
  // The dialog closes as accepted, and `chosen_` holds the full path of the game's settings file.
  accept();
}

}  // namespace varneth
