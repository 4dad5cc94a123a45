// The interpreter: the fields of the line being executed, the dispatcher and the run entries.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/dispatcher.h"
#include "engine/game_state.h"
#include "engine/line_cut.h"
#include "engine/run_steps.h"
#include "engine/subsystem_slots.h"
#include "platform/platform.h"

namespace varneth {

using TraceSink = std::function<void(std::string_view)>;

// Where a trace line comes from: the script whose line it is and that line (its index in the
// script's lines, the number the trace shows in full), or -1 for a line of no script line (a
// script's heading, its label list, a report of its own). A sink that keeps them copies them.
struct TraceSource {
  std::string_view script;
  int32_t line = -1;
};
using SourcedTraceSink = std::function<void(std::string_view text, const TraceSource& source)>;

// A "$" name that a script line looked up, and the register that the interpreter's name index
// gave for it in the index's version `version`.
struct RegisterNameMemo {
  uint64_t version = ~uint64_t{0};
  std::string name;
  int32_t index = -1;
};

class Interpreter {
 public:
  Interpreter(GameState& game, Platform& platform);

  GameState& game;
  Platform& platform;
  // What the other subsystems do at the fixed points of a run.
  RunSteps steps;

  // What a text block's pieces become and where its gathered text goes: the presentation fills
  // these in. Without them a piece stays as written and the text goes nowhere.
  struct TextBlockHandlers {
    std::function<std::string(Interpreter&, std::string_view piece)> piece;
    std::function<void(Interpreter&, const std::string& text)> show;
  } textBlocks;

  // Fields of the line being executed; every line overwrites them, nested runs included.
  std::string CommandWord;
  std::string RestOfLine;
  std::array<std::string, 10> Args;  // slots 1 to 9; slot 0 is unused
  std::string TraceText;

  // The state of a subsystem built on the engine (click areas, buffers, music, ...), made on
  // first use and kept as long as the interpreter. Command handlers reach it through here, as
  // they reach everything through the interpreter.
  template <class T>
  T& Subsystem() {
    return subsystems_.Get<T>();
  }

  Dispatcher& Commands() { return dispatcher_; }
  const Dispatcher& Commands() const { return dispatcher_; }

  // Runs a script: -1 starts a fresh run, any other line continues the loaded lines there.
  void RunScript(std::string name, int32_t startLine);
  void RunScriptQuiet(const std::string& name);
  // The side runner of timers and floating windows: the script's lines run from their own list
  // while the current script stays loaded, and its script, lines and line are put back after.
  void RunLinesQuietly(const std::string& name);
  // A click on a label target of the current script: continue after the label.
  void ContinueAtLabel(std::string_view target);

  // Executes the line in RestOfLine (trimming, blocks, cutting, dispatch).
  void ExecuteLine();
  // Executes line CurrentLine of ScriptLines, which must be within them: as ExecuteLine, but the
  // line is not copied, and its cut form is known from the lines' version without comparing it.
  void ExecuteScriptLine();
  // Looks CommandWord up and runs its command; a word that matches nothing does nothing.
  void Dispatch();
  // Ends the script as "fim" does, with its trace lines.
  void EndScript();

  std::string ExpandRegNumber(std::string_view text) const;
  // The integer of ExpandRegNumber(text), 0 when it has none, without writing the number out.
  int32_t RegNumberOf(std::string_view text) const;
  std::string ExpandRegValue(std::string_view text) const;
  std::string ExpandMarkup(char marker, std::string_view text) const;
  // Section sign, then "~", then "^", each only where it occurs.
  std::string ExpandAllMarkup(std::string_view text) const;
  std::string ResolveScriptName(std::string_view name) const;
  // ExpandRegValue without the copy: the text itself, or a view of the register's value that
  // holds until the registers change.
  std::string_view RegValueView(std::string_view text) const;

  // The integer that register i reads as under the integer rule, false when it reads as none; i
  // must be within Registers. The integer is remembered with the text it was read from, so
  // reading an unchanged register again parses nothing, and a write to the text from anywhere
  // (another command, the arcade, a loaded state) makes it read anew.
  bool RegisterInt(size_t i, int32_t& value) const;
  // Writes `value` into register i (within Registers) as its text, remembering both.
  void SetRegisterInt(size_t i, int32_t value);
  // The register names were changed in place: the next "$" name is looked up anew.
  void RegisterNamesChanged() { nameIndex_.stale = true; }

  // The trace: building it costs nothing while no sink listens. One sink at a time, with or
  // without the source of each line.
  void SetTraceSink(TraceSink sink) {
    sink_ = std::move(sink);
    sourcedSink_ = nullptr;
    tracing_ = static_cast<bool>(sink_);
  }
  void SetSourcedTraceSink(SourcedTraceSink sink) {
    sink_ = nullptr;
    sourcedSink_ = std::move(sink);
    tracing_ = static_cast<bool>(sourcedSink_);
  }
  bool Tracing() const { return tracing_; }
  void Trace(std::string_view text) {
    if (tracing_) TraceText += text;
  }
  // Sending TraceText itself sends the trace of the line that started it, with that line as its
  // source, whatever the command wrote into it; any other text has no line.
  void SendTrace(std::string_view text) {
    if (!tracing_) return;
    if (sink_)
      sink_(text);
    else
      SendSourcedTrace(text, text.data() == TraceText.data());
  }

  // Makes the given line of ScriptLines the next one that ExecuteLine runs, at once, within the
  // line being executed (a jump). A line past the end runs nothing.
  void RunLineNow(int32_t line);
  // The line of `label` in ScriptLines. The line that asks remembers the answer for the lines'
  // version, so a loop's jump looks its label up once.
  std::optional<int32_t> LabelLine(std::string_view label);

  // Runs `body` as an event handler does: a failure it does not handle ends the run and is
  // reported to the player.
  void RunGuarded(const std::function<void()>& body);

  // The RunTimer: every tick runs RuntimeScript between two lines of whatever was running, but
  // never inside the previous tick, which would nest ticks without end.
  void StartRunTimer(int64_t intervalMs);
  void StopRunTimer();
  bool RunTimerActive() const;
  void RunTimerTick();

  // Ends any run that executes more than `lines` lines in all (0: no limit). Fuzzing and
  // automated play use it; a player never sets it.
  void SetLineLimit(int64_t lines) {
    lineLimit_ = lines;
    linesExecuted_ = 0;
  }

  // Runs in progress, nested ones included: 1 inside a run that no other run interrupted.
  int RunDepth() const { return runDepth_; }

  std::mt19937_64 random;

  // Waits `steps` steps of `stepMs`, pumping events before each step unless `pump` is false.
  void Wait(int64_t steps, int64_t stepMs, bool pump);

 private:
  // One run, start to end; true when a delayed run is due now.
  bool RunScriptSteps(std::string name, int32_t startLine);
  void RunLines();
  bool EndOfRun();
  void ReportFailure(const char* what);
  bool TextBlock();
  void SendSourcedTrace(std::string_view text, bool lineTrace);
  // The trace of a line begins: its number, and its source for a sourced sink. `scriptLine` is
  // false for a line that is not one of ScriptLines.
  void StartLineTrace(bool scriptLine);

  static constexpr uint64_t kNoVersion = ~uint64_t{0};
  struct CachedLine {
    bool valid = false;
    std::string source;
    CutLine cut;
    CommandHandler handler = nullptr;  // the command word's handler at `generation`
    uint64_t generation = kNoVersion;
    // The version of ScriptLines whose line at this slot's index is `source`, when known.
    uint64_t linesVersion = kNoVersion;
    // The last label looked up from this line, and its line in the lines of `labelVersion`.
    uint64_t labelVersion = kNoVersion;
    std::string label;
    std::optional<int32_t> labelLine;
    // The last "$" names looked up from this line.
    std::array<RegisterNameMemo, 2> names;
    uint8_t nextName = 0;  // the memo that the next new name replaces
  };
  // Lines beyond this index are cut anew each time rather than cached.
  static constexpr int32_t kCachedLines = 1 << 16;

  void Execute(bool fromScript);
  CachedLine& SlotOf(int32_t index);
  // The cut form of `line`, the current line; `version` is that of ScriptLines when the line is
  // theirs, kNoVersion otherwise.
  CachedLine& CutOf(std::string_view line, uint64_t version);
  CachedLine& Recut(std::string_view line, uint64_t version);
  void ResolveArg(const ArgPiece& piece, bool wholeLine, std::string& arg);

  // A register's integer and the text it was read from (up to 15 bytes; longer texts are read
  // each time).
  struct KnownInt {
    uint8_t size = 0xFF;  // no text matches: nothing known yet
    bool ok = false;
    int32_t value = 0;
    char text[15];
  };
  // The first register of each name, for "$" names. It is checked against the names at the start
  // of every run and after a change in place that the engine hears of; an answer is trusted only
  // while the register still bears the name, and a name it does not hold is searched for in full.
  struct NameIndex {
    struct Hash {
      using is_transparent = void;
      size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    bool stale = true;
    uint64_t version = 0;            // changes whenever `first` is built anew
    std::vector<std::string> names;  // the names as indexed
    std::unordered_map<std::string, int32_t, Hash, std::equal_to<>> first;
  };
  int32_t FindRegisterName(std::string_view name) const;

  // The name index's answer for `name`; `last` is the number of names it reaches.
  int32_t IndexedRegisterName(std::string_view name, size_t last) const;

  mutable std::vector<KnownInt> knownInts_;
  mutable NameIndex nameIndex_;
  mutable std::vector<CachedLine> lineCache_;
  SubsystemSlots subsystems_;
  CachedLine scratchCut_;
  Dispatcher dispatcher_;
  TraceSink sink_;
  SourcedTraceSink sourcedSink_;
  bool tracing_ = false;
  // The source of the line whose trace TraceText holds, kept only for a sourced sink.
  std::string traceScript_;
  int32_t traceLine_ = -1;
  // The script whose lines the side runner runs, while it runs them.
  const std::string* sideScript_ = nullptr;
  bool restartLine_ = false;  // a jump made another line of ScriptLines the current one
  int runDepth_ = 0;          // runs in progress, nested ones included
  int64_t lineLimit_ = 0;     // lines a run may execute; 0: no limit
  int64_t linesExecuted_ = 0;
  std::unique_ptr<Timer> runTimer_;
};

// Adds the commands of the engine: the executor's, the registers', flow control and timed scripts.
void RegisterEngineCommands(Dispatcher& dispatcher);
void RegisterRunCommands(Dispatcher& dispatcher);
void RegisterRegisterCommands(Dispatcher& dispatcher);
void RegisterFlowCommands(Dispatcher& dispatcher);
void RegisterTimedCommands(Dispatcher& dispatcher);

}  // namespace varneth
