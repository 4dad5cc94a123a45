// Game files on disk: case-forgiving lookup, line lists, safe writing in two halves, and the
// player's data folder. Reading and writing a game's files goes through its GameSandbox
// (platform/game_sandbox.h), which keeps them to the game's folder.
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

// The player's data folder: "varneth" in $XDG_DATA_HOME (by default ~/.local/share/varneth). The
// player sets it once at start from the toolkit's data location; until then it comes from the
// environment. A game's sandbox takes it when it is made.
void SetDataFolder(std::string_view folder);
std::string DataFolder();

// Splits file contents into lines at CR LF, LF or CR. A last line without a line end still
// counts; a final line end adds no empty line.
std::vector<std::string> SplitLines(std::string_view bytes);

// True when a name, taken relative to a folder, stays inside it: not absolute and without a ".."
// component. Games come from strangers; the commands that write or delete the files they name
// keep to the game's folder.
bool StaysInsideFolder(std::string_view name);

// The bytes a game's line file holds: every line followed by CR LF.
std::string JoinGameLines(const std::vector<std::string>& lines);

// A file written in full beside its target and not yet put in place (GameSandbox::Stage), for a
// set of files that must change together: every file of the set is staged before any of them is
// put in place, so that a file that cannot be written leaves the whole old set.
struct StagedFile {
  std::string temp;    // the written temporary file
  std::string target;  // where it goes
};
// Renames the staged file over its target; on failure the temporary file is removed.
bool CommitStagedFile(const StagedFile& staged);
void DiscardStagedFile(const StagedFile& staged);

// Removes the temporary files that a write leaves beside a target when the program dies between
// writing and renaming one: the regular files of `folder` named like one of `fileNames` (without
// regard to case) followed by the temporary suffix, untouched for at least `minAgeSec` seconds,
// so that a save in progress elsewhere keeps its file. Returns how many were removed.
int RemoveLeftoverTempFiles(std::string_view folder, const std::vector<std::string>& fileNames,
                            int64_t minAgeSec = 60);

}  // namespace varneth
