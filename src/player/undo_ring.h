// The undo of the player: the state before each run that the player's input starts, the last
// twenty of them, and the rules of a reload.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "engine/game_state.h"
#include "present/screen/scene_setup.h"
#include "shell/state_snapshot.h"

namespace varneth {

struct UndoStep {
  StateSnapshot snapshot;
  std::shared_ptr<const SceneSetUp> setUp;  // what the game set up outside the state files
  uint64_t input;                           // the player's input during which it was taken
};

class UndoRing {
 public:
  static constexpr size_t kSteps = 20;

  // Keeps the step; the oldest goes beyond kSteps.
  void Push(UndoStep step);
  bool Empty() const { return steps_.empty(); }
  size_t Size() const { return steps_.size(); }
  // The newest step, or null.
  const UndoStep* Last() const { return steps_.empty() ? nullptr : &steps_.back(); }
  // The step that an undo asked for during the input `askedDuring` (0: none) goes back to, or
  // null: a run that the undo's own key started (a game that reads Ctrl+Z) goes with the move
  // before, so its step is dropped here. Pop it once the game is back there.
  const UndoStep* Target(uint64_t askedDuring);
  void Pop() { steps_.pop_back(); }

 private:
  std::deque<UndoStep> steps_;
};

// True when a run that starts now takes an undo step: the first run of the player's input, not
// one of a reload, not one nested in another, in a loaded game.
bool TakesUndoStep(bool inputPending, bool reloading, int runDepth, bool gameLoaded);

// The script that a reload starts the game with: the saved place's own script when the game has
// one, else "start", as after the opening click.
std::string ReloadScript(const GameState& game, const std::string& place);

}  // namespace varneth
