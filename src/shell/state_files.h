// The saved-state files: registers, register names, object ids and object records.
#pragma once

#include <string>
#include <vector>

#include "engine/game_state.h"

namespace varneth {

// Sorts object ids without regard to case; equal ids keep their order.
void SortObjectIds(std::vector<std::string>& ids);

// Reads the state files of GameName from GameDir. Throws LoadError naming a missing file.
void LoadGameState(GameState& game);
// After every run: ".rgs" then ".obx". Throws ScriptFailure when a file cannot be written.
void SaveGameState(GameState& game);
// At shutdown: ".rgs", ".obx" and ".obz" when their lists hold anything, ".nrg" always. Returns
// the files that could not be written.
std::vector<std::string> SaveAllState(GameState& game);

}  // namespace varneth
