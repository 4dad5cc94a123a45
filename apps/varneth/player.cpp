// The player's windows and game, put together: start-up, the opening picture's click, shutdown.
#include "player.h"

#include "engine/failure.h"
#include "engine/text.h"
#include "platform/files.h"
#include "present/picture_loader.h"
#include "shell/game_loader.h"
#include "shell/settings.h"
#include "shell/shell_commands.h"
#include "world/world_commands.h"

namespace varneth {

// Builds the game's interpreter over the game state, the platform and this player as its hooks,
// registers the shell and world commands in its command table, then makes the main window and its
// callbacks.
Player::Player(Platform platform)
    : ShellHooks(game_), platform_(platform), interpreter_(game_, platform_, *this) {
  RegisterShellCommands(interpreter_.Commands());
  RegisterWorldCommands(interpreter_.Commands());
  main_ = std::make_unique<MainWindow>();
  // Six frameless top-level windows, kept in otherWindows_ in this order under these object names.
  for (const char* name : {"TForm10", "TForm14", "TForm15", "TForm16", "TForm17", "TForm1F"}) {
    auto window = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
    window->setObjectName(name);
    otherWindows_.push_back(std::move(window));
  }
  main_->onOpeningReleased = [this](bool ctrl) { OpeningReleased(ctrl); };
  // A close request only quits the loop, so main's single Shutdown after loop.Run still writes the
  // game back.
  main_->onCloseRequested = [this] { platform_.loop.Quit(); };
}

Player::~Player() = default;

void Player::Start(const std::string& programDir, const std::string& exeBaseName) {
  StartProgram(game_, programDir, exeBaseName);
  main_->Abok0()->setCurrentIndex(MainWindow::kDefaultPage);
  // The client size comes from settings 11 and 12, falling back to 900 by 420 when a setting is
  // not a number.
  main_->SetClientSize(IntOr(game_.Setting(11), 900), IntOr(game_.Setting(12), 420));
  main_->CentreOnScreen();
  platform_.loop.ProcessEvents();
  // The game folder is not known before the game loads; the opening picture lies beside the
  // settings that named it.
  if (!game_.Setting(13).empty()) {
    // A bad opening picture is reported in a box, but start-up goes on and the opening page is
    // still shown.
    try {
      LoadPicture(game_.ProgramDir, game_.Setting(13), main_->TelAber()->Picture());
    } catch (const ScriptFailure& e) {
      platform_.dialogs.ShowError(e.what());
    }
  }
  main_->Abok0()->setCurrentIndex(MainWindow::kOpeningPage);
  main_->show();
}

void Player::OpeningReleased(bool ctrlHeld) {
  // Once the game has loaded, or while Ctrl is held, further releases do nothing, so the game
  // never loads twice.
  if (ctrlHeld || game_.GameName.empty() || game_.GameLoaded) return;
  EventLoop& loop = platform_.loop;
  // With neither start script present, the player pauses 200 ms and quits the loop, ending the
  // program normally.
  if (!GameFileExists(game_.ProgramDir + "start.scp") &&
      !GameFileExists(game_.ProgramDir + "start.scx")) {
    loop.ProcessEvents();
    loop.Sleep(200);
    loop.Quit();
    return;
  }
  main_->hide();
  loop.ProcessEvents();
  try {
    LoadGame(interpreter_, game_.GameName);
  } catch (const LoadError& e) {
    // Setting loadFailed_ makes Shutdown write nothing and main exit with status 2.
    loadFailed_ = true;
    platform_.dialogs.ShowError(e.what());
    loop.Quit();
    return;
  }
  main_->Abok0()->setCurrentIndex(MainWindow::kDefaultPage);
  loop.ProcessEvents();
  // The layout of the game's areas comes with the display models; for now the window takes the
  // game's size.
  main_->SetClientSize(IntOr(game_.Setting(11), 900), IntOr(game_.Setting(12), 420));
  main_->show();
  loop.ProcessEvents();
  interpreter_.RunScript("start", -1);
}

std::vector<std::string> Player::Shutdown() {
  // A second call, or any call after a failed load, returns an empty list and writes nothing.
  if (shutDown_ || loadFailed_) return {};
  shutDown_ = true;
  // The position is the main window's, but the size is that of the Abok0 page widget.
  WindowGeometry window{main_->x(), main_->y(), main_->Abok0()->width(), main_->Abok0()->height()};
  return ShutdownGame(game_, window);
}

void Player::BringMainWindowToFront() {
  main_->raise();
  main_->activateWindow();
}

}  // namespace varneth
