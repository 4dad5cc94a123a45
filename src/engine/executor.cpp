// The executor: fresh and continued runs, the quiet runners, the end of a run and failures.
#include <exception>

#include "engine/interpreter.h"
#include "engine/registers.h"
#include "engine/script_files.h"
#include "engine/text.h"
#include "platform/files.h"

namespace varneth {

void Interpreter::RunScript(std::string name, int32_t startLine) {
  try {
    RunScriptSteps(std::move(name), startLine);
  } catch (const std::exception& e) {
    ReportFailure(e.what());
  }
}

void Interpreter::RunGuarded(const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& e) {
    ReportFailure(e.what());
  }
}

void Interpreter::RunScriptSteps(std::string name, int32_t startLine) {
  hooks.ClearVisorLabel();
  hooks.ApplyBoxBackground();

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
    hooks.ResetInputAndPanels();
    hooks.ResetTextLayout();
    if (game.DisplayModel != "4") hooks.BringMainWindowToFront();
    hooks.StopVisor();
    game.CurrentScript = name;
    game.GosubScript.clear();
    game.GosubLine = -1;
    hooks.StopRain();
    hooks.ScriptStartReset();

    game.Params = ScriptParams{};
    if (Contains(name, "&")) name = SplitScriptParams(name, game.Params);
    name = ResolveScriptName(name);
    game.CurrentScript = name;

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
  EndOfRun();
}

void Interpreter::RunLines() {
  // The count is taken anew before every line: commands may replace the lines.
  while (game.CurrentLine >= 0 && static_cast<size_t>(game.CurrentLine) < game.ScriptLines.size()) {
    RestOfLine = game.ScriptLines[static_cast<size_t>(game.CurrentLine)];
    ExecuteLine();
    SendTrace(TraceText);
    ++game.CurrentLine;
  }
}

void Interpreter::EndOfRun() {
  hooks.RefreshScreens();
  hooks.SaveGameState();
  platform.loop.ProcessEvents();
  hooks.UpdateAfterRun();
  hooks.RefreshSideWindows();

  // The delayed run of "recall". A fresh run that starts meanwhile sets the ticks to 0, so the
  // decrease below passes 0 and the request lapses.
  while (game.DelayedTicks >= 1 && !platform.loop.QuitRequested()) {
    platform.loop.Sleep(500);
    platform.loop.ProcessEvents();
    if (--game.DelayedTicks == 0) RunScript(game.DelayedScript, -1);
  }
}

void Interpreter::ReportFailure(const char* what) {
  // The failed line's trace still goes out, so an author sees where the run stopped.
  SendTrace(TraceText + " <--- " + what);
  TraceText.clear();
  game.Running = false;
  // The run ends here, and a run that this one interrupted must not go on with these lines.
  game.CurrentLine = static_cast<int32_t>(std::min<size_t>(game.ScriptLines.size(), 1u << 30)) + 10;
  std::string message = "Erro no script " + game.CurrentScript + ": " + what;
  platform.dialogs.ShowError(message);
}

void Interpreter::RunScriptQuiet(const std::string& name) {
  try {
    if (!ScriptFileExists(game, name, ".scp")) return;
    if (game.ScrambledMode() && !ScriptFileExists(game, name, ".scx")) return;
    LoadScriptLines(game, name, game.ScriptLines);
    for (game.CurrentLine = 0;
         game.CurrentLine >= 0 && static_cast<size_t>(game.CurrentLine) < game.ScriptLines.size();
         ++game.CurrentLine) {
      RestOfLine = game.ScriptLines[static_cast<size_t>(game.CurrentLine)];
      ExecuteLine();
    }
  } catch (const std::exception& e) {
    ReportFailure(e.what());
  }
}

void Interpreter::RunLinesQuietly(const std::string& name) {
  Lines lines;
  if (!ReadGameLines(ScriptPath(game, name, ".scp"), lines)) return;
  const int32_t saved = game.CurrentLine;
  try {
    game.CurrentLine = 0;
    for (const std::string& line : lines) {
      RestOfLine = line;
      ExecuteLine();
      ++game.CurrentLine;
    }
    game.CurrentLine = saved;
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
    sink_(TraceText);
    sink_(std::string(48, '='));
  }
  TraceText.clear();
  game.CurrentLine = static_cast<int32_t>(game.ScriptLines.size()) + 10;
}

void Interpreter::Wait(int64_t steps, int64_t stepMs, bool pump) {
  EventLoop& loop = platform.loop;
  for (int64_t i = 0; i < steps && !loop.QuitRequested(); ++i) {
    if (pump) loop.ProcessEvents();
    loop.Sleep(stepMs);
  }
}

}  // namespace varneth
