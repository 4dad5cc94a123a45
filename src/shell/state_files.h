// The saved-state files: registers, register names, object ids and object records.
#pragma once

#include <string>
#include <vector>

#include "engine/game_state.h"

namespace varneth {

// Sorts object ids without regard to case; equal ids keep their order.
void SortObjectIds(std::vector<std::string>& ids);

// Removes from GameDir what a save cut short by a crash left behind: the temporary files of the
// game's settings and state files, and of no other file.
void RemoveLeftoverStateTemps(const GameState& game);
// Reads the state files of GameName from GameDir. Throws LoadError naming a missing file.
void LoadGameState(GameState& game);
// After every run: ".rgs" then ".obx". Throws ScriptFailure when a file cannot be written.
void SaveGameState(GameState& game);
// At shutdown: ".rgs", ".obx" and ".obz" when their lists hold anything, ".nrg" always. Returns
// the files that could not be written.
std::vector<std::string> SaveAllState(GameState& game);

// A file as a save would write it: its path and its whole contents.
struct FileBytes {
  std::string path;
  std::string bytes;
};
// What SaveAllState writes, in its order, without writing anything.
std::vector<FileBytes> StateFilesToSave(const GameState& game);

}  // namespace varneth
