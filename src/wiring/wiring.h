// A running game, put together the same way for every front-end: the player, the tool, the tests
// and the benchmarks.
#pragma once

#include "engine/dispatcher.h"
#include "engine/game_state.h"
#include "engine/interpreter.h"
#include "platform/platform.h"
#include "shell/game_loader.h"

namespace varneth {

// Adds the commands of the shell, the world model, the presentation, sound and the windows to the
// table that already holds the engine's own.
void RegisterAllCommands(Dispatcher& dispatcher);
// Adds every subsystem's steps of a run, in their fixed order.
void RegisterAllRunSteps(Interpreter& in);
// Both: an interpreter that runs games as the player does.
void WireGame(Interpreter& in);

// The game's state and an interpreter on the front-end's platform, wired with every command family
// and every run step.
class WiredGame {
 public:
  explicit WiredGame(Platform platform);
  WiredGame(const WiredGame&) = delete;
  WiredGame& operator=(const WiredGame&) = delete;

  Platform platform;
  GameState state;
  Interpreter interpreter;
};

// Loads a game without its window, as a click on the opening picture does: the settings named
// after the program, the game's settings and state, the layout, then the game's display model (a
// failure there is reported, and the game goes on). Throws LoadError when the game cannot load.
void LoadGameHeadless(WiredGame& game, const std::string& programDir,
                      const std::string& exeBaseName);

// The program's end: the player leaves the multiplayer group it is in, then the settings and the
// state are written as ShutdownGame does. Returns the files that could not be written.
std::vector<std::string> ShutdownRunningGame(Interpreter& in, const WindowGeometry& window);

}  // namespace varneth
