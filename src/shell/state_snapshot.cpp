// A snapshot of the whole saved state: the bytes every state file would hold if the game were
// saved now, and their restoring as one set, for the player's save slots and its undo.
#include "shell/state_snapshot.h"

#include <algorithm>
#include <optional>

#include "platform/files.h"
#include "platform/game_sandbox.h"
#include "shell/settings.h"
#include "shell/state_files.h"

namespace varneth {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The name of a path of the game relative to ProgramDir; nothing for one that lies elsewhere.
std::optional<std::string> RelativeName(const GameState& game, const std::string& path) {
  if (!StartsWith(path, game.ProgramDir) || path.size() == game.ProgramDir.size())
    return std::nullopt;
  return path.substr(game.ProgramDir.size());
}

// A name from a snapshot, which may come from a slot on disk: it must name a file below the
// game's folder.
bool UsableName(std::string_view name) {
  return !name.empty() && name.back() != '/' && name.find('\0') == std::string_view::npos &&
         StaysInsideFolder(name);
}

UiMessage CannotWrite(const std::string& path) {
  return {kLoadErrorContext, QT_TRANSLATE_NOOP("GameLoad", "cannot write %1"), {path}};
}

std::shared_ptr<const std::string> FileOnDisk(const GameSandbox& files, const std::string& path) {
  std::string bytes;
  if (!files.Exists(path) || !files.Read(path, bytes)) return nullptr;
  return std::make_shared<const std::string>(std::move(bytes));
}

}  // namespace

const SnapshotFile* StateSnapshot::Find(std::string_view name) const {
  for (const SnapshotFile& file : files)
    if (file.name == name) return &file;
  return nullptr;
}

StateSnapshot TakeStateSnapshot(const GameState& game, const WindowGeometry& window,
                                const std::vector<std::string>& mapFiles,
                                const StateSnapshot* previous) {
  StateSnapshot snapshot;
  snapshot.location = game.CurrentLocation;
  auto add = [&](const std::string& path, std::shared_ptr<const std::string> bytes) {
    std::optional<std::string> name = RelativeName(game, path);
    if (!name || snapshot.Find(*name)) return;
    if (const SnapshotFile* before = previous ? previous->Find(*name) : nullptr)
      if (bytes && before->bytes && *before->bytes == *bytes) bytes = before->bytes;
    snapshot.files.push_back({std::move(*name), std::move(bytes)});
  };

  auto settings = std::make_shared<const std::string>(JoinGameLines(SettingsToSave(game, window)));
  add(game.ProgramDir + game.ExeBaseName + ".ini", settings);
  if (!game.GameLoaded || game.GameName.empty()) return snapshot;
  add(game.GameDir + game.GameName + ".ini", settings);
  std::vector<FileBytes> written = StateFilesToSave(game);
  for (const char* extension : {".rgs", ".obx", ".obz", ".nrg"}) {
    const std::string path = game.GameDir + game.GameName + extension;
    auto it = std::find_if(written.begin(), written.end(),
                           [&](const FileBytes& f) { return f.path == path; });
    if (it != written.end())
      add(path, std::make_shared<const std::string>(std::move(it->bytes)));
    else
      add(path, FileOnDisk(game.Files(), path));
  }
  for (const std::string& name : mapFiles)
    if (UsableName(name))
      add(game.PictureDir + name, FileOnDisk(game.Files(), game.PictureDir + name));
  return snapshot;
}

UiMessage WriteStateSnapshot(const GameState& game, const StateSnapshot& snapshot) {
  struct Change {
    std::string path;
    const SnapshotFile* file;
    std::shared_ptr<const std::string> old;  // for putting the old set back
    std::optional<StagedFile> staged;
  };
  std::vector<Change> changes;
  for (const SnapshotFile& file : snapshot.files) {
    if (!UsableName(file.name))
      return {kLoadErrorContext,
              QT_TRANSLATE_NOOP("GameLoad", "a saved file has no usable name: %1"),
              {file.name}};
    std::string path = game.ProgramDir + file.name;
    changes.push_back({path, &file, FileOnDisk(game.Files(), path), std::nullopt});
  }
  auto discard = [&] {
    for (Change& c : changes)
      if (c.staged) DiscardStagedFile(*c.staged);
  };
  for (Change& c : changes) {
    if (!c.file->bytes) continue;
    c.staged = game.Files().Stage(c.path, *c.file->bytes);
    if (!c.staged) {
      discard();
      return CannotWrite(c.path);
    }
  }
  for (size_t i = 0; i < changes.size(); ++i) {
    Change& c = changes[i];
    bool ok = c.staged ? CommitStagedFile(*c.staged)
                       : !game.Files().Exists(c.path) || game.Files().Remove(c.path);
    c.staged.reset();
    if (ok) continue;
    // Everything put in place so far goes back to what it was.
    for (size_t j = 0; j < i; ++j) {
      const Change& done = changes[j];
      if (done.old)
        game.Files().Write(done.path, *done.old);
      else
        game.Files().Remove(done.path);
    }
    discard();
    return CannotWrite(c.path);
  }
  return {};
}

StateSnapshot FilesOnDisk(const GameState& game, const StateSnapshot& snapshot) {
  StateSnapshot onDisk;
  onDisk.location = game.CurrentLocation;
  for (const SnapshotFile& file : snapshot.files)
    if (UsableName(file.name))
      onDisk.files.push_back({file.name, FileOnDisk(game.Files(), game.ProgramDir + file.name)});
  return onDisk;
}

UiMessage ReplaceStateFiles(const GameState& game, const StateSnapshot& snapshot) {
  StateSnapshot before = FilesOnDisk(game, snapshot);
  UiMessage failure = WriteStateSnapshot(game, snapshot);
  if (!failure.Empty()) return failure;
  // The game is loaded into a state of its own first: files that it cannot load from make way
  // for the old ones before anything in memory changes.
  GameState probe;
  probe.ProgramDir = game.ProgramDir;
  probe.ExeBaseName = game.ExeBaseName;
  probe.CarriedSetting = game.CarriedSetting;
  try {
    LoadGame(probe, game.GameName);
  } catch (const LoadError& e) {
    WriteStateSnapshot(game, before);
    return e.Message();
  }
  return {};
}

void RestoreStateSnapshot(Interpreter& in, const StateSnapshot& snapshot) {
  UiMessage failure = ReplaceStateFiles(in.game, snapshot);
  if (!failure.Empty()) throw LoadError(std::move(failure));
  LoadGame(in, in.game.GameName);
}

}  // namespace varneth
