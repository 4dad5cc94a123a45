// Script files: plain and scrambled reading, parameters, labels and the execution log.
#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game_state.h"
#include "platform/platform.h"

namespace varneth {

using Lines = std::vector<std::string>;

// Decodes the contents of a ".scx" file into script lines. The key position runs over the whole
// file; every decoded line ends with one extra blank.
Lines DescrambleText(std::string_view fileBytes);
// The inverse, for authors: one encoded line per script line, CR LF ends.
std::string ScrambleLines(const Lines& lines);

// Reads GameDir + name + ".scx" into `lines`; a missing file ends the run.
void Descramble(const GameState& game, const std::string& name, Lines& lines);
// Fills `lines` from the scrambled file in scrambled mode, else from the ".scp" file; a missing
// file ends the run.
void LoadScriptLines(const GameState& game, const std::string& name, Lines& lines);
// Fills `lines` from the ".scp" file only; a missing file ends the run.
void LoadPlainScript(const GameState& game, const std::string& name, Lines& lines);
// The same, into the loaded script's lines, which count as changed.
inline void LoadScriptLines(const GameState& game, const std::string& name, ScriptLineList& lines) {
  LoadScriptLines(game, name, lines.Edit());
}
inline void LoadPlainScript(const GameState& game, const std::string& name, ScriptLineList& lines) {
  LoadPlainScript(game, name, lines.Edit());
}

// Reads back a script that was already running (the caller of a subroutine, the script a timed
// run interrupted): through LoadScriptLines, so a scrambled game reads its ".scx", except that a
// script that exists only as ".scp" (one "script" or "gosub" brought in) comes from that file.
// Fetches it from the online service first, when the game keeps its files there.
void ReloadScriptLines(Platform& platform, const GameState& game, const std::string& name,
                       Lines& lines);
inline void ReloadScriptLines(Platform& platform, const GameState& game, const std::string& name,
                              ScriptLineList& lines) {
  ReloadScriptLines(platform, game, name, lines.Edit());
}

// Fetches the file that LoadScriptLines would read (".scx" in scrambled mode, else ".scp") from
// the online service, when the game keeps its files there; callers do it before they look for
// the file.
void FetchScriptFile(Platform& platform, const GameState& game, std::string_view name);
// The same for the ".scp" file that LoadPlainScript reads.
void FetchPlainScriptFile(Platform& platform, std::string_view name);

std::string ScriptPath(const GameState& game, std::string_view name, std::string_view ext);
bool ScriptFileExists(const GameState& game, std::string_view name, std::string_view ext);

// Returns the text before the first "&" and stores the "&Prm=" ... "&Pty=" values that follow
// in `params`; a marker that is absent leaves its value as it was (a fresh run empties them all
// first). A text without "&" is returned unchanged.
std::string SplitScriptParams(std::string_view text, ScriptParams& params);

std::string LabelList(const Lines& lines);
std::string LabelReferences(const Lines& lines, std::string_view labelLine);
// The first line whose trimmed text is ":" + label, exactly.
std::optional<int32_t> FindLabel(const Lines& lines, std::string_view label);
// The same through the list's label table, built once per change of the lines.
// (A template, so that a braced list of lines still means the plain lines.)
template <class List>
requires std::same_as<List, ScriptLineList> std::optional<int32_t> FindLabel(
    const List& lines, std::string_view label) {
  return lines.FindLabel(label);
}

// Appends the name to the execution log when one is on.
void AppendLog(const GameState& game, std::string_view name);

}  // namespace varneth
