// The player's windows and game, put together: start-up, the opening picture's click, shutdown.
#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "engine/interpreter.h"
#include "platform/platform.h"
#include "present/widgets/main_window.h"
#include "shell/shell_hooks.h"

namespace varneth {

class Player : public ShellHooks {
 public:
  explicit Player(Platform platform);
  ~Player() override;

  GameState& Game() { return game_; }
  Interpreter& Interp() { return interpreter_; }
  MainWindow& Main() { return *main_; }

  // Reads the settings named after the program and shows the opening screen. Throws LoadError.
  void Start(const std::string& programDir, const std::string& exeBaseName);
  // The release of the mouse on the opening picture: loads the game and runs "start".
  void OpeningReleased(bool ctrlHeld);
  // Writes the settings and the state back, once, however the program closes; nothing is written
  // after a failed load. Returns the files that could not be written.
  std::vector<std::string> Shutdown();
  bool LoadFailed() const { return loadFailed_; }

  void BringMainWindowToFront() override;

 private:
  Platform platform_;
  GameState game_;
  Interpreter interpreter_;
  std::unique_ptr<MainWindow> main_;
  // The Monitor, chat, two floating, arcade and backdrop windows, in their order of creation;
  // empty until their subsystems fill them.
  std::vector<std::unique_ptr<QWidget>> otherWindows_;
  bool loadFailed_ = false;
  bool shutDown_ = false;
};

}  // namespace varneth
