// The player's windows and game, put together: start-up, the opening picture's click, shutdown.
#include "player/widgets/player.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <cstdio>

#include "engine/text.h"
#include "graphics/picture_loader.h"
#include "online/client.h"
#include "online/remote_files.h"
#include "platform/files.h"
#include "platform/game_sandbox.h"
#include "platform/qt/text_codec.h"
#include "platform/qt/ui_language.h"
#include "platform/qt/window_stacking.h"
#include "platform/terminal_text.h"
#include "player/widgets/language_menu.h"
#include "player/widgets/save_slots.h"
#include "player/widgets/walk_recorder.h"
#include "present/html/html_page.h"
#include "present/screen/layout.h"
#include "present/widgets/key_input.h"
#include "shell/game_loader.h"
#include "shell/settings.h"
#include "wiring/wiring.h"

namespace varneth {
namespace {

// Publishes the main window's place whenever it moves, resizes, shows or hides.
class PlacePublisher : public QObject {
 public:
  PlacePublisher(QWidget& window, PlayerWindows& windows) : window_(window), windows_(windows) {
    window_.installEventFilter(this);
  }
  ~PlacePublisher() override { window_.removeEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show: {
        if (!window_.isVisible()) break;
        QRect r = window_.frameGeometry();
        windows_.Publish({r.x(), r.y(), r.width(), r.height()});
        break;
      }
      case QEvent::Hide:
        windows_.Withdraw();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  QWidget& window_;
  PlayerWindows& windows_;
};

}  // namespace

Player::Player(Platform platform) : wired_(platform) {
  main_ = std::make_unique<MainWindow>();
  Display& display = DisplayOf(interpreter_);
  monitor_ = std::make_unique<MonitorWindow>(interpreter_, display);
  floating_ = std::make_unique<FloatingWindowsView>(interpreter_, *main_, *monitor_);
  // The floating windows' timers tick only while the program is the active application.
  FloatingOf(interpreter_).applicationActive = [] {
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
  };
  arcade_ = std::make_unique<ArcadeWindow>(ArcadeOf(interpreter_), main_.get(), main_->Abok1());
  // Keys held while the arcade window has the focus are keys of the game, as in the main window.
  arcade_->onKeyDown = [this](int key) {
    game_.LastKeyDown = game_.LastKeyPressed = VirtualKeyOf(key);
  };
  arcade_->onKeyUp = [this](int) { game_.LastKeyDown = 0; };
  backdrop_ = std::make_unique<BackdropWindow>(interpreter_, *main_);
  // What a read-only game writes goes below the data folder that the desktop names.
  QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (!data.isEmpty()) SetDataFolder(data.toStdString() + "/varneth");
  display.textPainter = &textPainter_;
  display.html = main_->WebB();
  // The page file goes here when the program's folder is read-only.
  QString runtime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")
                        ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                        : QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (!runtime.isEmpty()) display.pageFallbackDir = runtime.toStdString() + "/varneth/";
  main_->WebB()->onNavigateComplete = [this](const std::string& url) {
    OnNavigateComplete(interpreter_, url);
  };
  view_ = std::make_unique<GameView>(*main_, display, *monitor_);
  textBox_ = std::make_unique<TextBoxView>(main_->PanTel(), interpreter_, BoxWindow::kMain,
                                           main_->Sbox2());
  view_->SetTextBox(textBox_.get());
  map_ = std::make_unique<MapView>(*main_, interpreter_);
  view_->SetMapView(map_.get());
  input_ = std::make_unique<SurfaceInput>(*main_, interpreter_);
  keys_ = std::make_unique<KeyInput>(*main_, interpreter_);
  fullscreen_ = std::make_unique<FullscreenView>(*main_);
  InstallFullscreen(*this, *fullscreen_);
  main_->onOpeningReleased = [this](bool ctrl) { OpeningReleased(ctrl); };
  main_->onCloseRequested = [this] { platform_.loop.Quit(); };
  // Long downloads move the bar of the download page; it repaints at once, since no events are
  // processed while a request waits.
  online::ClientOf(interpreter_).progress = [this](uint64_t received, uint64_t total) {
    main_->ShowDownloadProgress(received, total);
  };
  monitor_->onCloseRequested = [this] { platform_.loop.Quit(); };
  InstallSaveSlots(*this);
  const QString displayName = QString::fromLocal8Bit(
      qEnvironmentVariableIsSet("DISPLAY") ? qgetenv("DISPLAY") : qgetenv("WAYLAND_DISPLAY"));
  if (QGuiApplication::platformName() != QLatin1String("offscreen") && !displayName.isEmpty()) {
    neighbours_ = std::make_unique<PlayerWindows>(displayName.toStdString());
    placePublisher_ = std::make_unique<PlacePublisher>(*main_, *neighbours_);
  }
  traces_ = std::make_unique<TraceViewer>(interpreter_);
  traces_->AddMenuEntry(menu_);
  // The connection's warnings go to standard error and to the trace window.
  online::ClientOf(interpreter_).notice = [this](const UiMessage& message) {
    const std::string text = UiText(message);
    std::fprintf(stderr, "varneth: %s\n", MessageForTerminal(text).c_str());
    const std::u32string characters = MessageCharacters(text);
    traces_->AddNotice(
        QString::fromUcs4(characters.data(), static_cast<qsizetype>(characters.size())));
  };
  reading_ = std::make_unique<ReadAloud>(interpreter_, preferences_, MakeSystemSpeaker());
  reading_->AddMenuEntry(menu_);
  InstallLanguageMenu(*this);
  InstallWalkRecorder(*this);
}

Player::~Player() {
  placePublisher_.reset();
  neighbours_.reset();
  // The view leaves the display before the windows it shows go.
  Screen().html = nullptr;
  // The windows it shows go back to the desktop first.
  fullscreen_.reset();
  arcade_.reset();
  keys_.reset();
  input_.reset();
  view_.reset();
  map_.reset();
  backdrop_.reset();
  floating_.reset();
}

void Player::SetSmoothScrolling(bool on) {
  textBox_->SetSmoothScrolling(on);
  monitor_->TextBox().SetSmoothScrolling(on);
}

void Player::ShowGameNameAsTitle() {
  // What the task bar and the window switcher show, for whichever of the two windows is up.
  QString title = FromCp1252(game_.GameName);
  main_->setWindowTitle(title);
  monitor_->setWindowTitle(title);
}

void Player::Start(const std::string& programDir, const std::string& exeBaseName) {
  StartProgram(game_, programDir, exeBaseName);
  ShowGameNameAsTitle();
  online::StartRemoteFiles(interpreter_);
  StartScreenBackdrop(interpreter_);
  Layout& layout = Screen().layout;
  layout.windowPage = WindowPage::kDefault;
  layout.windowWidth = IntOr(game_.Setting(SettingsLine::kWindowWidth), 900);
  layout.windowHeight = IntOr(game_.Setting(SettingsLine::kWindowHeight), 420);
  Screen().LayoutChanged();
  main_->CentreOnScreen();
  // Another player on this display keeps its window in sight: this one opens beside it where
  // the screen has room.
  if (neighbours_) {
    std::vector<QRect> others;
    for (const WindowPlace& p : neighbours_->Others())
      others.emplace_back(p.left, p.top, p.width, p.height);
    const QRect wanted = main_->frameGeometry();
    main_->move(PlaceApart(wanted, others, AvailableScreenFor(wanted)));
  }
  platform_.loop.ProcessEvents();
  // The game folder is not known before the game loads; the opening picture lies beside the
  // settings that named it.
  if (!game_.Setting(SettingsLine::kOpeningPicture).empty()) {
    if (std::optional<PictureError> error =
            LoadPicture(game_.Files(), game_.ProgramDir,
                        game_.Setting(SettingsLine::kOpeningPicture), main_->TelAber()->Picture()))
      platform_.dialogs.ShowError(error->message);
  }
  layout.windowPage = WindowPage::kAbertura;
  Screen().LayoutChanged();
  main_->show();
}

void Player::OpeningReleased(bool ctrlHeld) {
  if (ctrlHeld || game_.GameName.empty() || game_.GameLoaded) return;
  EventLoop& loop = platform_.loop;
  if (!game_.Files().Exists(game_.ProgramDir + "start.scp") &&
      !game_.Files().Exists(game_.ProgramDir + "start.scx")) {
    loop.ProcessEvents();
    loop.Sleep(200);
    loop.Quit();
    return;
  }
  LoadGameAndRun("start");
}

bool Player::LoadGameAndRun(const std::string& script, const std::function<void()>& beforeRun) {
  EventLoop& loop = platform_.loop;
  main_->hide();
  loop.ProcessEvents();
  try {
    LoadGame(interpreter_, game_.GameName);
    preferences_.SetGame(QString::fromStdString(game_.GameDir));
    ShowGameNameAsTitle();
    Screen().layout.windowPage = WindowPage::kDefault;
    ApplyLayout(interpreter_);
  } catch (const LoadError& e) {
    loadFailed_ = true;
    platform_.dialogs.ShowError(UiText(e.Message()));
    loop.Quit();
    return false;
  }
  Layout& layout = Screen().layout;
  layout.page = DisplayPage::k1;
  main_->Abok2()->setCurrentIndex(0);
  Screen().LayoutChanged();
  loop.ProcessEvents();
  interpreter_.RunGuarded([&] {
    const std::string& initial = game_.Setting(SettingsLine::kInitialDisplayModel);
    SetDisplayModel(interpreter_, initial.empty() ? game_.DisplayModelText() : initial);
  });
  if (beforeRun) beforeRun();
  if (layout.mainVisible) main_->show();
  if (onGameLoaded) onGameLoaded();
  loop.ProcessEvents();
  interpreter_.RunScript(script, -1);
  return true;
}

std::vector<std::string> Player::Shutdown() {
  if (shutDown_ || loadFailed_) return {};
  shutDown_ = true;
  WindowGeometry window{main_->x(), main_->y(), main_->Abok0()->width(), main_->Abok0()->height()};
  return ShutdownRunningGame(interpreter_, window);
}

}  // namespace varneth
