// The undo of the player: the ring of steps and the rules of a reload.
#include "player/undo_ring.h"

#include "engine/script_files.h"

namespace varneth {

// With kSteps at 20, the 21st push drops the first step.
void UndoRing::Push(UndoStep step) {
  steps_.push_back(std::move(step));
  while (steps_.size() > kSteps) steps_.pop_front();
}

// Drops the newest step when it was taken during the very input that asked for the undo, unless it
// is the only step. An askedDuring of 0 never matches. The pointer stays valid until the next Push
// or Pop.
const UndoStep* UndoRing::Target(uint64_t askedDuring) {
  if (steps_.empty()) return nullptr;
  if (steps_.size() > 1 && askedDuring != 0 && steps_.back().input == askedDuring)
    steps_.pop_back();
  return &steps_.back();
}

bool TakesUndoStep(bool inputPending, bool reloading, int runDepth, bool gameLoaded) {
  return inputPending && !reloading && runDepth == 1 && gameLoaded;
}

std::string ReloadScript(const GameState& game, const std::string& place) {
  // A saved place counts only when a ".scp" or ".scx" file exists for it; an empty place always
  // gives "start".
  const bool placeScript = !place.empty() && (ScriptFileExists(game, place, ".scp") ||
                                              ScriptFileExists(game, place, ".scx"));
  return placeScript ? place : "start";
}

}  // namespace varneth
