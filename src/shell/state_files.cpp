// The saved-state files: registers, register names, object ids and object records.
#include "shell/state_files.h"

#include <algorithm>

#include "engine/failure.h"
#include "platform/files.h"
#include "platform/game_sandbox.h"
#include "platform/text_case.h"
#include "shell/settings.h"
#include "world/objects.h"

namespace varneth {
namespace {

// Joins GameDir, GameName and the extension as plain text, so GameDir must already end in its
// separator: "jogos/" with "castelo" and ".rgs" gives "jogos/castelo.rgs".
std::string StatePath(const GameState& game, const char* extension) {
  return game.GameDir + game.GameName + extension;
}

// Used for the three files a game cannot run without; the path goes into the message as %1.
void ReadRequired(const GameState& game, const std::string& path, std::vector<std::string>& lines) {
  if (!game.Files().ReadLines(path, lines))
    throw LoadError(QT_TRANSLATE_NOOP("GameLoad", "cannot read the game's saved state file %1"),
                    {path});
}

}  // namespace

// Compares the folded forms, so "Porta" and "porta" count as equal, and stable_sort keeps such ids
// in the order the file listed them.
void SortObjectIds(std::vector<std::string>& ids) {
  std::stable_sort(ids.begin(), ids.end(), [](const std::string& a, const std::string& b) {
    return Folded(a) < Folded(b);
  });
}

// Lists the settings file and the four state files of this game only, so temporary files of other
// games in the same folder are left alone.
void RemoveLeftoverStateTemps(const GameState& game) {
  std::vector<std::string> names;
  for (const char* extension : {".ini", ".rgs", ".nrg", ".obz", ".obx"})
    names.push_back(game.GameName + extension);
  game.Files().RemoveLeftoverTempFiles(game.GameDir, names);
}

// Registers, object ids and object records are required and throw LoadError; register names are
// optional, and a missing ".nrg" keeps the names already in memory.
void LoadGameState(GameState& game) {
  ReadRequired(game, StatePath(game, ".rgs"), game.Registers);

  std::vector<std::string> names;
  if (game.Files().ReadLines(StatePath(game, ".nrg"), names)) game.RegisterNames = std::move(names);
  // Names cover registers 0 to RegisterCount, so a list that is too short is replaced whole with
  // empty names: with RegisterCount 99, a 60-line file gives 100 empty names.
  const size_t count = static_cast<size_t>(game.RegisterCount) + 1;
  if (game.RegisterNames.size() < count) game.RegisterNames.assign(count, std::string());

  ReadRequired(game, StatePath(game, ".obz"), game.Objs);
  // Ids are sorted as soon as they are read, before the records are read and the index is rebuilt.
  SortObjectIds(game.Objs);
  ReadRequired(game, StatePath(game, ".obx"), game.ObjectRecords);
  // A record file shorter than eight lines per id would leave the last objects without lines;
  // empty lines keep every lookup inside the table.
  if (game.ObjectRecords.size() < game.Objs.size() * 8)
    game.ObjectRecords.resize(game.Objs.size() * 8);
  // Rebuilt only after the padding, so the index sees the full table.
  RebuildObjectIndex(game);
}

// Writes ".rgs" first; if that write fails, the throw means ".obx" is not written.
void SaveGameState(GameState& game) {
  for (auto [extension, lines] :
       {std::pair{".rgs", &game.Registers}, {".obx", &game.ObjectRecords}}) {
    std::string path = StatePath(game, extension);
    if (!game.Files().WriteLines(path, *lines))
      throw ScriptFailure("N\xE3o consegui gravar " + path);
  }
}

std::vector<FileBytes> StateFilesToSave(const GameState& game) {
  std::vector<FileBytes> files;
  // An empty list is skipped unless `always` is set, so ".nrg" is listed even when it is empty.
  auto save = [&](const char* extension, const std::vector<std::string>& lines, bool always) {
    if (lines.empty() && !always) return;
    files.push_back({StatePath(game, extension), JoinGameLines(lines)});
  };
  save(".rgs", game.Registers, false);
  save(".obx", game.ObjectRecords, false);
  save(".obz", game.Objs, false);
  save(".nrg", game.RegisterNames, true);
  return files;
}

// Tries every file even after a failure; an empty result means all of them were written.
std::vector<std::string> SaveAllState(GameState& game) {
  std::vector<std::string> failed;
  for (const FileBytes& file : StateFilesToSave(game))
    if (!game.Files().Write(file.path, file.bytes)) failed.push_back(file.path);
  return failed;
}

}  // namespace varneth
