// Recorded walkthroughs: a play-through kept as plain text, the inputs with the game time at which
// they came and the trace each of them produced, read back for a replay and written again by it.
//
// The file, Windows-1252 bytes as the trace is, one item a line:
//
//   varneth walkthrough 1            the first line, always
//   # a comment                      (and blank lines) anywhere, ignored
//   game demo.ini                    the game's settings file, relative to this file's folder
//   state demo.rgs                   a state file as it was when the recording began...
//   |line of the file                ...its lines, each after a "|"
//   state demo.nrg missing           a state file that did not exist
//   at 0 start                       the game loads and runs "start"
//   |Executando script: start.scp    the trace lines of that input, each after a "|"
//   at 2210 click 412,300            a click at a point of the game's window
//   at 4020 type SUBIR A ESCADA      a phrase typed into the input line, then Enter
//   at 5100 key Up                   a key pressed and released, named as scripts name keys
//   at 9000 close                    the window closed (or "end": the recording stopped)
//
// The times are milliseconds of game time since the start, never going back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varneth {

// Bounds of what a walkthrough may say; anything beyond is an error of the file, never a size.
inline constexpr int64_t kMaxWalkTimeMs = 7LL * 24 * 3600 * 1000;  // a week of play
inline constexpr int32_t kMaxWalkCoordinate = 65535;

struct WalkInput {
  enum class Kind { kStart, kClick, kType, kKey, kClose, kEnd };
  Kind kind = Kind::kStart;
  int64_t atMs = 0;
  int32_t x = 0, y = 0;  // kClick: the point in the game's shown window
  std::string text;      // kType: the phrase (may be empty: Enter alone); kKey: the key's name
  std::vector<std::string> trace;       // the trace lines this input produced, until the next input
  int32_t fileLine = 0;                 // where the "at" line stands in the file (1 for the first)
  std::vector<int32_t> traceFileLines;  // where each of `trace` stands
};

struct WalkStateFile {
  std::string name;  // a plain file name in the game's folder
  bool present = true;
  std::vector<std::string> lines;
};

struct Walkthrough {
  std::string game;  // as written after "game"; empty when the file names none
  int32_t gameFileLine = 0;
  std::vector<WalkStateFile> state;
  std::vector<WalkInput> inputs;  // the first is the start
};

struct WalkError {
  enum class Kind {
    kNotWalkthrough,   // the first line is not the heading
    kUnknownLine,      // a line that is none of the items
    kBadTime,          // "at" without a time in range
    kTimeGoesBack,     // a time before the one of the input above
    kUnknownInput,     // "at T" followed by no known input
    kBadPoint,         // a click without X,Y in range
    kNoKeyName,        // "key" without a name
    kBadStateName,     // a state file name that is not a plain name of a state file
    kStateAfterStart,  // "state" or "game" after the first input
    kDuplicateGame,    // "game" twice
    kStrayTraceLine,   // a "|" line before any state file or input
    kFirstNotStart,    // the first input is not "at 0 start"
    kStartAgain,       // a second "start"
    kAfterEnd,         // an input after "close" or "end"
    kNoStart,          // no input at all
  };
  Kind kind = Kind::kNotWalkthrough;
  int32_t line = 0;  // 1-based line of the file
};

// Reads a walkthrough from any bytes: a line end is LF, CR LF or a lone CR. Returns nothing and
// fills `error` with the first fault.
std::optional<Walkthrough> ReadWalkthrough(std::string_view bytes, WalkError& error);

// The file of a walkthrough, lines ending in LF; `heading` lines are written as comments under the
// first line.
std::string WriteWalkthrough(const Walkthrough& walk, const std::vector<std::string>& heading = {});

// The file `original` (a walkthrough that reads without error) with the trace of its inputs
// replaced by `traces` (one list per input; inputs beyond its end get no trace), everything else
// kept as it was, comments included.
std::string ReplaceWalkTraces(std::string_view original,
                              const std::vector<std::vector<std::string>>& traces);

// A trace line as a walkthrough holds it: a line break inside it (a game's text may hold one)
// would end the line, so CR and LF become "^M" and "^J". Replays compare lines in this form.
std::string WalkTraceLine(std::string_view line);

// One line of the "at" items, without the line end: "at 2210 click 412,300".
std::string WalkInputLine(const WalkInput& input);

// True for a name the walkthrough may give a state file: a plain file name (no folder, no "."
// or ".." alone) ending in ".rgs", ".nrg", ".obz" or ".obx".
bool IsWalkStateName(std::string_view name);

// A trace line of a replay, with the script and the line that produced it (line -1: none).
struct ReplayedLine {
  std::string text;
  std::string script;
  int32_t line = -1;
};

// Where a replay's trace first leaves the walkthrough's: the input whose trace differs, and the
// index of the line within that input's trace. A walkthrough whose replay ended before one of
// its inputs (the game closed itself) differs at that input's first line, with nothing actual.
struct WalkDifference {
  size_t input = 0;
  size_t index = 0;
  std::optional<std::string> expected;  // nothing: the expected trace of that input ends there
  std::optional<ReplayedLine> actual;   // nothing: the replay's trace of that input ends there
};

// Compares the replay's traces (one list per input performed, in order) with the walkthrough's.
std::optional<WalkDifference> FirstWalkDifference(
    const Walkthrough& walk, const std::vector<std::vector<ReplayedLine>>& replayed);

}  // namespace varneth
