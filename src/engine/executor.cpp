// The executor: fresh and continued runs, the quiet runners, the end of a run and failures.
#include <algorithm>
#include <exception>

#include "engine/failure.h"
#include "engine/interpreter.h"
#include "engine/registers.h"
#include "engine/script_files.h"
#include "engine/text.h"
#include "platform/game_sandbox.h"

namespace varneth {

namespace {

// Runs nest when a handler starts one while another waits. A game whose clicks keep starting runs
// inside pauses would nest without end; past this depth the new run fails instead of the stack.
constexpr int kMaxNestedRuns = 200;

class NestingGuard {
 public:
  explicit NestingGuard(int& depth) : depth_(depth) {
    if (depth_ >= kMaxNestedRuns)
      throw ScriptFailure("Scripts aninhados demais (" + IntText(depth_) + ")");
    ++depth_;
  }
  ~NestingGuard() { --depth_; }

 private:
  int& depth_;
};

}  // namespace

void Interpreter::RunScript(std::string name, int32_t startLine) {
  RunGuarded([&] {
    NestingGuard nesting(runDepth_);
    // A delayed run follows the run that asked for it from this loop, not from inside it, so a
    // script that recalls itself for hours does not pile up calls.
    while (RunScriptSteps(name, startLine)) {
      name = game.DelayedScript;
      startLine = -1;
    }
  });
}

void Interpreter::RunGuarded(const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& e) {
    ReportFailure(e.what());
  }
}

bool Interpreter::RunScriptSteps(std::string name, int32_t startLine) {
  RegisterNamesChanged();  // whoever ran between two runs may have renamed registers
  // The trace of the last line of the run before is not this run's: a failure before this run's
  // first line must not be reported on it. A nested run leaves the line it interrupts alone.
  if (runDepth_ == 1) TraceText.clear();
  steps.Run(RunPoint::kRunStart, *this);

  if (game.TriggerCount >= 1 && --game.TriggerCount == 0) {
    name = game.TriggerScript;
    startLine = -1;
  }
  AppendLog(game, name);

  if (startLine != -1) {
    game.CurrentLine = startLine;
  } else {
    game.Running = true;
    game.DelayedTicks = 0;
    game.CurrentScript = name;
    game.GosubScript.clear();
    game.GosubLine = -1;
    steps.Run(RunPoint::kFreshRun, *this);

    game.Params = ScriptParams{};
    if (Contains(name, "&")) name = SplitScriptParams(name, game.Params);
    name = ResolveScriptName(name);
    game.CurrentScript = name;

    FetchScriptFile(platform, game, name);
    if (!ScriptFileExists(game, name, ".scp") && !ScriptFileExists(game, name, ".scx")) {
      // The lines loaded before stay and run under the new name.
      SendTrace("N\xE3o encontrei o script: " + name + ".scp");
      SendTrace("");
    } else {
      LoadScriptLines(game, name, game.ScriptLines);
      if (tracing_) {
        SendTrace("Executando script: " + name + ".scp");
        SendTrace("Labels neste script...");
        SendTrace(LabelList(game.ScriptLines));
        SendTrace("");
      }
    }
    game.CurrentLine = 0;
    if (!game.Params.Ptx.empty())
      RegisterAt(game, IntOr(game.Params.Ptx, 0)) = IntText(game.LastClick.x);
    if (!game.Params.Pty.empty())
      RegisterAt(game, IntOr(game.Params.Pty, 0)) = IntText(game.LastClick.y);
  }

  RunLines();
  game.Running = false;
  return EndOfRun();
}

void Interpreter::RunLines() {
  // The count is taken anew before every line: commands may replace the lines. Once the game's
  // time is up (the tool's bound), a run ends at its next line, even one that loops for ever.
  while (game.CurrentLine >= 0 && static_cast<size_t>(game.CurrentLine) < game.ScriptLines.size() &&
         !platform.loop.TimeUp()) {
    ExecuteScriptLine();
    SendTrace(TraceText);
    ++game.CurrentLine;
  }
}

bool Interpreter::EndOfRun() {
  steps.Run(RunPoint::kEndOfRun, *this);
  platform.loop.ProcessEvents();
  steps.Run(RunPoint::kAfterEndOfRun, *this);

  // The delayed run of "recall". A fresh run that starts meanwhile sets the ticks to 0, so the
  // decrease below passes 0 and the request lapses.
  while (game.DelayedTicks >= 1 && !platform.loop.QuitRequested()) {
    if (platform.loop.Idle() && game.DelayedTicks > 1) {
      // Nothing can cancel the request meanwhile: skip to its last tick.
      platform.loop.Sleep(int64_t{500} * (game.DelayedTicks - 1));
      game.DelayedTicks = 1;
    }
    platform.loop.Sleep(500);
    platform.loop.ProcessEvents();
    // A program that is closing starts no delayed run, even one that came due meanwhile.
    if (--game.DelayedTicks == 0) return !platform.loop.QuitRequested();
  }
  return false;
}

void Interpreter::ReportFailure(const char* what) {
  // The failed line's trace still goes out, so an author sees where the run stopped.
  if (tracing_) {
    TraceText += " <--- ";
    TraceText += what;
    SendTrace(TraceText);
  }
  TraceText.clear();
  restartLine_ = false;
  game.Running = false;
  // The run ends here, and a run that this one interrupted must not go on with these lines.
  game.CurrentLine = static_cast<int32_t>(std::min<size_t>(game.ScriptLines.size(), 1u << 30)) + 10;
  std::string message = "Erro no script " + game.CurrentScript + ": " + what;
  platform.dialogs.ShowError(message);
}

void Interpreter::RunScriptQuiet(const std::string& name) {
  try {
    NestingGuard nesting(runDepth_);
    FetchScriptFile(platform, game, name);
    RegisterNamesChanged();
    if (!ScriptFileExists(game, name, ".scp")) return;
    if (game.ScrambledMode() && !ScriptFileExists(game, name, ".scx")) return;
    LoadScriptLines(game, name, game.ScriptLines);
    for (game.CurrentLine = 0;
         game.CurrentLine >= 0 && static_cast<size_t>(game.CurrentLine) < game.ScriptLines.size() &&
         !platform.loop.TimeUp();
         ++game.CurrentLine) {
      ExecuteScriptLine();
    }
  } catch (const std::exception& e) {
    ReportFailure(e.what());
  }
}

void Interpreter::RunLinesQuietly(const std::string& name) {
  Lines lines;
  FetchPlainScriptFile(platform, name);
  if (!game.Files().ReadLines(ScriptPath(game, name, ".scp"), lines)) return;
  // A line run here may load another script ("script", a join, a nested run): the interrupted
  // run gets its own script back, not only its line, or it would go on in the other one.
  const int32_t savedLine = game.CurrentLine;
  const std::string savedScript = game.CurrentScript;
  const Lines savedLines = game.ScriptLines;
  try {
    NestingGuard nesting(runDepth_);
    RegisterNamesChanged();
    game.CurrentLine = 0;
    // Their trace names this script's lines, though the interrupted one stays loaded.
    struct SideScript {
      const std::string*& current;
      const std::string* saved;
      ~SideScript() { current = saved; }
    } side{sideScript_, sideScript_};
    sideScript_ = &name;
    for (const std::string& line : lines) {
      RestOfLine = line;
      ExecuteLine();
      ++game.CurrentLine;
    }
    game.CurrentLine = savedLine;
    game.CurrentScript = savedScript;
    game.ScriptLines = savedLines;
  } catch (const std::exception& e) {
    ReportFailure(e.what());
  }
}

void Interpreter::ContinueAtLabel(std::string_view target) {
  game.Params = ScriptParams{};
  std::string label =
      SplitScriptParams(target.substr(StartsWith(target, ":") ? 1 : 0), game.Params);
  std::optional<int32_t> line = FindLabel(game.ScriptLines, label);
  if (!line) return;
  if (game.Running)
    game.CurrentLine = *line;  // the interrupted run's increment makes the next line run
  else
    RunScript(label, *line + 1);
}

void Interpreter::EndScript() {
  if (tracing_) {
    TraceText += "<-Encerrou a execu\xE7\xE3o";
    SendTrace(TraceText);
    SendTrace(std::string(48, '='));
  }
  TraceText.clear();
  game.CurrentLine = static_cast<int32_t>(game.ScriptLines.size()) + 10;
}

void Interpreter::Wait(int64_t steps, int64_t stepMs, bool pump) {
  EventLoop& loop = platform.loop;
  if (!pump) {
    loop.Sleep(std::max<int64_t>(steps, 0) * stepMs);
    return;
  }
  for (int64_t i = 0; i < steps && !loop.QuitRequested(); ++i) {
    loop.ProcessEvents();
    // When nothing can happen any more, the rest of the wait is one sleep.
    if (loop.Idle()) {
      loop.Sleep((steps - i) * stepMs);
      return;
    }
    loop.Sleep(stepMs);
  }
}

}  // namespace varneth
