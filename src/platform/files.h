// Game files on disk: case-forgiving lookup, the game folder they must stay in, line-list reading
// and safe writing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varneth {

// The path under which a game file is found. The exact name wins; when it does not exist, each
// missing folder or file name is matched without regard to case among its siblings, since game
// authors named their files on a system that ignored case. Returns the path unchanged when
// nothing matches.
std::string ResolveGameFile(std::string_view path);

// The folder the game was loaded from. Games come from strangers: every game file read or written
// must lie in it or below it once symbolic links are followed, or in one of the player's own
// folders (the "varneth" folders of the XDG runtime, cache, config and data homes, and the
// temporary page folder). An empty folder sets no bound, for tools that work on loose files.
void SetGameFolder(std::string_view folder);

// The player's data folder: "varneth" in $XDG_DATA_HOME (by default ~/.local/share/varneth). The
// player sets it from the toolkit's data location; until then it comes from the environment.
void SetDataFolder(std::string_view folder);
std::string DataFolder();

// A game whose folder cannot be written (an installed game) keeps what it writes (its settings,
// saved state, logs) in <data folder>/saves/<gameName>/ instead: every write into the game folder
// goes there, at the same place below it, and a file found there is read from there first;
// scripts, which no game writes, are read from the game folder only. Call it after
// SetGameFolder, which forgets the saves folder; nothing changes when the game folder can be
// written. Returns the saves folder in use (with a trailing "/"), or "".
std::string UseSavesFolderIfReadOnly(std::string_view gameName);

// The real path of a game file (found as ResolveGameFile does, then with every symbolic link
// resolved) when it lies inside the folders above; nothing when it leads elsewhere, passes
// through a dangling link, or holds a NUL byte. A file that does not exist yet is placed in the
// real path of its folder. Every read and write below goes through this.
std::optional<std::string> InsideGameFolder(std::string_view path);

// The real path of `name` taken relative to `folder`, for the commands that name a file to write
// or delete: the name must also stay below `folder` as written (StaysInsideFolder).
std::optional<std::string> GameFileIn(std::string_view folder, std::string_view name);

// True when ResolveGameFile finds a regular file inside the game folder.
bool GameFileExists(std::string_view path);

// Splits file contents into lines at CR LF, LF or CR. A last line without a line end still
// counts; a final line end adds no empty line.
std::vector<std::string> SplitLines(std::string_view bytes);

// True when a name, taken relative to a folder, stays inside it: not absolute and without a ".."
// component. Games come from strangers; the commands that write or delete the files they name
// keep to the game's folder.
bool StaysInsideFolder(std::string_view name);

// Reads a whole file (resolved as above). Returns false, leaving `bytes` empty, when it cannot.
bool ReadGameFile(std::string_view path, std::string& bytes);
bool ReadGameLines(std::string_view path, std::vector<std::string>& lines);

// Writes the lines with CR LF ends into a temporary file beside the target and renames it over
// the target, so a crash or a full disk never leaves a half-written file. Returns false on failure.
bool WriteGameLines(std::string_view path, const std::vector<std::string>& lines);
bool WriteGameFile(std::string_view path, std::string_view bytes);
// The bytes WriteGameLines writes: every line followed by CR LF.
std::string JoinGameLines(const std::vector<std::string>& lines);

// WriteGameFile in two halves, for a set of files that must change together: every file of the
// set is staged (written in full beside its target) before any of them is put in place, so that
// a file that cannot be written leaves the whole old set.
struct StagedFile {
  std::string temp;    // the written temporary file
  std::string target;  // where it goes
};
std::optional<StagedFile> StageGameFile(std::string_view path, std::string_view bytes);
// Renames the staged file over its target; on failure the temporary file is removed.
bool CommitStagedFile(const StagedFile& staged);
void DiscardStagedFile(const StagedFile& staged);
// Appends one line with a CR LF end, creating the file when needed.
bool AppendGameLine(std::string_view path, std::string_view line);

// Deletes a game file the game wrote (its copy in the saves folder when there is one). Returns
// false when nothing was deleted.
bool RemoveGameFile(std::string_view path);

// Removes the temporary files that WriteGameFile leaves beside a target when the program dies
// between writing and renaming one: the regular files of `folder` named like one of `fileNames`
// (without regard to case) followed by the temporary suffix, untouched for at least `minAgeSec`
// seconds, so that a save in progress elsewhere keeps its file. Returns how many were removed.
int RemoveLeftoverTempFiles(std::string_view folder, const std::vector<std::string>& fileNames,
                            int64_t minAgeSec = 60);

}  // namespace varneth
