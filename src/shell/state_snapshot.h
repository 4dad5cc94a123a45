// A snapshot of the whole saved state: the bytes every state file would hold if the game were
// saved now, and their restoring as one set, for the player's save slots and its undo.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game_state.h"
#include "engine/interpreter.h"
#include "platform/ui_message.h"
#include "shell/game_loader.h"

namespace varneth {

struct SnapshotFile {
  std::string name;                          // relative to ProgramDir
  std::shared_ptr<const std::string> bytes;  // null: the file does not exist
};

struct StateSnapshot {
  std::string location;  // CurrentLocation when it was taken: where a restore starts again
  std::vector<SnapshotFile> files;

  bool Empty() const { return files.empty(); }
  const SnapshotFile* Find(std::string_view name) const;
};

// The settings files (both, when the game's is another than the program's), ".rgs", ".obx",
// ".obz" and ".nrg" as the shutdown would write them with the window `window`, then the map
// files (names in PictureDir under which the map was saved with its additions) as they are on
// disk. A state file the shutdown would not write (its list is empty) is taken from the disk.
// Contents equal to a file of `previous` share its bytes, so that many snapshots cost little.
StateSnapshot TakeStateSnapshot(const GameState& game, const WindowGeometry& window,
                                const std::vector<std::string>& mapFiles,
                                const StateSnapshot* previous = nullptr);

// Writes every file of the snapshot back into the game's folders (and removes those it holds as
// absent) as one set: all are written beside their targets first, then put in place; a file that
// cannot be written or put in place leaves the old set. Returns what failed, or an empty message.
UiMessage WriteStateSnapshot(const GameState& game, const StateSnapshot& snapshot);

// The files that the snapshot names, as they are on disk now.
StateSnapshot FilesOnDisk(const GameState& game, const StateSnapshot& snapshot);

// Writes the snapshot and checks that the game loads from it; when it does not (a slot damaged
// on disk), the files go back to what they were. Returns what failed, or an empty message.
UiMessage ReplaceStateFiles(const GameState& game, const StateSnapshot& snapshot);

// Replaces the state files by the snapshot and loads the game from them, as a game load does.
// Throws LoadError, with the old files back in place, when the snapshot cannot be restored.
void RestoreStateSnapshot(Interpreter& in, const StateSnapshot& snapshot);

}  // namespace varneth
