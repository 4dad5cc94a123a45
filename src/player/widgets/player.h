// The player's windows and game, put together: start-up, the opening picture's click, shutdown.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "arcade/widgets/arcade_window.h"
#include "engine/interpreter.h"
#include "platform/platform.h"
#include "platform/player_windows.h"
#include "player/widgets/fullscreen.h"
#include "player/widgets/player_menu.h"
#include "player/widgets/read_aloud.h"
#include "player/widgets/trace_window.h"
#include "present/screen/display.h"
#include "present/widgets/game_view.h"
#include "present/widgets/key_input.h"
#include "present/widgets/main_window.h"
#include "present/widgets/map_view.h"
#include "present/widgets/qt_text_painter.h"
#include "present/widgets/surface_input.h"
#include "windows/widgets/backdrop_window.h"
#include "windows/widgets/floating_window.h"
#include "windows/widgets/monitor_window.h"
#include "windows/widgets/screen_image.h"
#include "wiring/wiring.h"

namespace varneth {

class Player {
 public:
  explicit Player(Platform platform);
  ~Player();

  GameState& Game() { return wired_.state; }
  Interpreter& Interp() { return wired_.interpreter; }
  MainWindow& Main() { return *main_; }
  MonitorWindow& Monitor() { return *monitor_; }
  ArcadeWindow& ArcadeView() { return *arcade_; }
  FloatingWindowsView& Floating() { return *floating_; }
  BackdropWindow& Backdrop() { return *backdrop_; }
  KeyInput& Keys() { return *keys_; }
  TextBoxView& TextBox() { return *textBox_; }
  Display& Screen() { return DisplayOf(wired_.interpreter); }
  ScreenWindows Windows() {
    return {Interp(), Backdrop(), Main(), Floating(), Monitor(), ArcadeView()};
  }
  // The player's own menu and preferences, around whatever game runs.
  PlayerMenu& Menu() { return menu_; }
  PlayerPreferences& Preferences() { return preferences_; }
  FullscreenView& Fullscreen() { return *fullscreen_; }
  // Runs once a game has loaded, before its "start" runs (its preferences are known by then).
  std::function<void()> onGameLoaded;
  // The live trace window (Ctrl+F12) and the trace sink it shares with the trace file.
  TraceViewer& Traces() { return *traces_; }
  ReadAloud& Reading() { return *reading_; }
  // The text boxes of both windows glide when the wheel or a page key scrolls them.
  void SetSmoothScrolling(bool on);

  // Reads the settings named after the program and shows the opening screen. Throws LoadError.
  void Start(const std::string& programDir, const std::string& exeBaseName);
  // The release of the mouse on the opening picture: loads the game and runs "start".
  void OpeningReleased(bool ctrlHeld);
  // Loads the game as the opening picture's click does, lays the window out for it, and runs
  // `script` as a fresh run. False when the game could not be loaded (reported, and the loop
  // asked to end). `beforeRun` runs once the window is laid out, before the script.
  bool LoadGameAndRun(const std::string& script, const std::function<void()>& beforeRun = {});
  // Writes the settings and the state back, once, however the program closes; nothing is written
  // after a failed load. Returns the files that could not be written.
  std::vector<std::string> Shutdown();
  bool LoadFailed() const { return loadFailed_; }

 private:
  // The windows' titles: the game's name.
  void ShowGameNameAsTitle();

  WiredGame wired_;
  Platform& platform_ = wired_.platform;
  GameState& game_ = wired_.state;
  Interpreter& interpreter_ = wired_.interpreter;
  std::unique_ptr<MainWindow> main_;
  std::unique_ptr<MonitorWindow> monitor_;
  std::unique_ptr<ArcadeWindow> arcade_;
  std::unique_ptr<FloatingWindowsView> floating_;
  std::unique_ptr<BackdropWindow> backdrop_;
  QtTextPainter textPainter_;
  std::unique_ptr<GameView> view_;
  std::unique_ptr<TextBoxView> textBox_;
  std::unique_ptr<MapView> map_;
  std::unique_ptr<SurfaceInput> input_;
  std::unique_ptr<KeyInput> keys_;
  std::unique_ptr<FullscreenView> fullscreen_;
  PlayerPreferences preferences_;
  PlayerMenu menu_;
  std::unique_ptr<TraceViewer> traces_;
  std::unique_ptr<ReadAloud> reading_;
  bool loadFailed_ = false;
  bool shutDown_ = false;
  // The other players' windows on this display, and this one's place published for them; none
  // offscreen.
  std::unique_ptr<PlayerWindows> neighbours_;
  std::unique_ptr<QObject> placePublisher_;
};

}  // namespace varneth
