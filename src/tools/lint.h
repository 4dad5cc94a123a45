// The authors' lint: reads every script of a game folder as the engine reads it and reports the
// faults that a run would only show in its trace, or not at all.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "arcade/arcade_table.h"
#include "engine/dispatcher.h"

namespace varneth {

// The keywords of one interpreter with their argument signatures (the letters of
// engine/keyword_table.h).
struct LintKeywords {
  std::unordered_map<std::string, std::string> signatures;  // keyword -> its signature
  std::vector<std::string> words;                           // every keyword, sorted
};
// The main interpreter's table (as RegisterAllCommands fills it) and the arcade's.
LintKeywords KeywordsOf(const Dispatcher& dispatcher);
LintKeywords KeywordsOf(const ArcadeTable& table);

struct LintFinding {
  std::string file;  // the script's file name, relative to the game folder
  int line = 0;      // 1-based
  bool error = true;
  std::string message;
};

// Lints the game in `folder` (with or without a trailing "/"). `settingsFile` is the game's
// NAME.ini, or empty when the folder has none: it names the command dictionary and tells whether
// the scripts are scrambled. Scripts named by "zonplay=" (and the scripts those name) are read
// as the arcade reads them and checked against `arcade`; the others against `main`. The findings
// come sorted by file, then line.
std::vector<LintFinding> LintGame(const std::string& folder, const std::string& settingsFile,
                                  const LintKeywords& main, const LintKeywords& arcade);

// An editor's unsaved text of one script of the game: `file` is its name in the game folder
// ("praia.scp"), `bytes` its Windows-1252 text.
struct LintOverlay {
  std::string file;
  std::string bytes;
};
// Lints the game as LintGame does with the overlay's text in place of its file (which need not
// exist yet), and returns the findings of that script only.
std::vector<LintFinding> LintScriptText(const std::string& folder, const std::string& settingsFile,
                                        const LintOverlay& overlay, const LintKeywords& main,
                                        const LintKeywords& arcade);

// The commands that take the following lines as their text, up to the line that holds an
// apostrophe: the gathered register texts and the language texts.
bool GathersText(std::string_view word);

// "FILE:LINE: error: MESSAGE" (or "warning:"), with `prefix` before the file name.
std::string FormatFinding(const LintFinding& finding, const std::string& prefix = {});

}  // namespace varneth
