// The shell's part of every run: the state files written when a run ends.
#pragma once

#include "engine/run_hooks.h"
#include "shell/state_files.h"

namespace varneth {

// Front-ends derive their run hooks from this, so every run saves the game the same way.
class ShellHooks : public RunHooks {
 public:
  explicit ShellHooks(GameState& game) : game_(game) {}
  void SaveGameState() override { varneth::SaveGameState(game_); }

 private:
  GameState& game_;
};

}  // namespace varneth
