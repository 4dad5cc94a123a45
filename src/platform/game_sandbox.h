// The folders one game's files may be read and written in, and the file operations that keep to
// them. Each running game owns one; two games in one process each keep to their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace varneth {

// Games come from strangers: every game file read or written must lie in the folder the game was
// loaded from or below it once symbolic links are followed, or in one of the player's own folders
// (the "varneth" folders of the XDG runtime, cache, config and data homes, and the temporary page
// folder), but never in the games or saves folders of the data folder, which hold other games'
// files and saved state. Paths are found as ResolveGameFile finds them.
//
// Set up once when the game is loaded, from one thread, then only read: a running game holds it
// as a shared constant.
class GameSandbox {
 public:
  // No bound: every path is taken as it is found, for the tools that work on loose files.
  GameSandbox() = default;
  // Bound to `gameFolder` (empty: no bound). `dataFolder` is the player's data folder (empty: the
  // one the environment names): its own files are the player's, its games and saves folders are
  // other games'.
  GameSandbox(std::string_view gameFolder, std::string_view dataFolder);

  // A game whose folder cannot be written (an installed game) keeps what it writes (its settings,
  // saved state, logs) in <data folder>/saves/<gameName>/ instead: every write into the game
  // folder goes there, at the same place below it, and a file found there is read from there
  // first; scripts, which no game writes, are read from the game folder only. Nothing changes
  // when the game folder can be written, or when there is no bound. Returns the saves folder in
  // use (with a trailing "/"), or "".
  std::string UseSavesFolderIfReadOnly(std::string_view gameName);

  // The real path of a game file when it lies inside the folders above; nothing when it leads
  // elsewhere, passes through a dangling link, or holds a NUL byte. A file that does not exist yet
  // is placed in the real path of its folder. Every read and write below goes through this.
  std::optional<std::string> Inside(std::string_view path) const;
  // The real path of `name` taken relative to `folder`, for the commands that name a file to
  // write or delete: the name must also stay below `folder` as written (StaysInsideFolder).
  std::optional<std::string> FileIn(std::string_view folder, std::string_view name) const;
  // True when the path leads to a regular file inside the folders.
  bool Exists(std::string_view path) const;

  // Reads a whole file. Returns false, leaving `bytes` (or `lines`) empty, when it cannot.
  bool Read(std::string_view path, std::string& bytes) const;
  bool ReadLines(std::string_view path, std::vector<std::string>& lines) const;

  // Writes into a temporary file beside the target and renames it over the target, so a crash or
  // a full disk never leaves a half-written file; lines get CR LF ends. An existing file keeps its
  // spelling, so a save never leaves two files that differ in case. Returns false on failure.
  bool Write(std::string_view path, std::string_view bytes) const;
  bool WriteLines(std::string_view path, const std::vector<std::string>& lines) const;
  // Write in two halves: the file is written beside its target; CommitStagedFile puts it there.
  std::optional<StagedFile> Stage(std::string_view path, std::string_view bytes) const;
  // Appends one line with a CR LF end, creating the file when needed.
  bool AppendLine(std::string_view path, std::string_view line) const;
  // Deletes a game file the game wrote (its copy in the saves folder when there is one). Returns
  // false when nothing was deleted.
  bool Remove(std::string_view path) const;

  // RemoveLeftoverTempFiles for `folder` and, for a read-only game, for its place in the saves
  // folder, where the game's saves are written and so cut short.
  int RemoveLeftoverTempFiles(std::string_view folder, const std::vector<std::string>& fileNames,
                              int64_t minAgeSec = 60) const;

 private:
  std::optional<std::string> InSavesFolder(const std::string& real) const;
  std::string ReadablePath(const std::string& real) const;
  std::optional<std::string> WritablePath(const std::string& real) const;
  std::optional<std::string> WritableInside(std::string_view path) const;

  // The real path of the game folder; empty: no bound.
  std::string game_;
  // The player's data folder as given; empty: the one the environment names.
  std::string data_;
  std::vector<std::string> player_;
  // Where the writes into `game_` go when it is read-only, without a trailing "/"; empty: none.
  std::string saves_;
  // The games and saves folders of the data folder: the player's own folders above take no file
  // of them, so that no game reaches another game's files or saved state.
  std::vector<std::string> otherGames_;
};

}  // namespace varneth
