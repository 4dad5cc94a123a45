// Timed scripts: the RunTimer, which runs a script between the lines of another, and the trigger.
#include "engine/commands.h"
#include "engine/registers.h"
#include "engine/script_files.h"
#include "engine/text.h"

namespace varneth {
namespace {

constexpr char kDefaultTimedScript[] = "qc9jh7d";

// "runtime", "runtime=": seconds ("off" or empty stops), script
void Runtime(Interpreter& in) {
  std::string seconds = in.ExpandRegValue(in.Args[1]);
  std::string script = in.ExpandRegValue(in.Args[2]);
  if (script.empty()) script = kDefaultTimedScript;
  if (seconds.empty() || seconds == "off") {
    in.StopRunTimer();
    return;
  }
  if (!ScriptFileExists(in.game, script, ".scp")) return;
  in.game.RuntimeScript = script;
  int32_t s = IntOr(seconds, 1);
  // A negative interval has no meaning for a timer: it stops, as "off" does.
  if (s < 0) {
    in.StopRunTimer();
    return;
  }
  in.StartRunTimer(int64_t{s} * 1000);
}

// "trigger", "gatilho" and their "=" forms: count, script
void Trigger(Interpreter& in) {
  std::string count = in.ExpandRegValue(in.Args[1]);
  std::string script = in.ExpandRegValue(in.Args[2]);
  if (script.empty()) script = kDefaultTimedScript;
  if (!ScriptFileExists(in.game, script, ".scp")) count = "off";
  if (count.empty() || count == "off") {
    in.game.TriggerCount = 0;
    return;
  }
  in.game.TriggerScript = script;
  in.game.TriggerCount = IntOr(count, 0);
}

// "gettrig", "getrig": register
void GetTrigger(Interpreter& in) {
  RegisterAt(in.game, in.RegNumberOf(in.Args[1])) = IntText(in.game.TriggerCount);
}

}  // namespace

void Interpreter::StartRunTimer(int64_t intervalMs) {
  runTimer_->SetInterval(intervalMs);
  runTimer_->Start();
}

void Interpreter::StopRunTimer() { runTimer_->Stop(); }

bool Interpreter::RunTimerActive() const { return runTimer_->IsActive(); }

void Interpreter::RunTimerTick() {
  RunGuarded([this] {
    const std::string script = game.CurrentScript;
    const int32_t line = game.CurrentLine;
    game.CurrentScript = game.RuntimeScript;
    game.CurrentLine = 0;
    FetchPlainScriptFile(platform, game.RuntimeScript);
    LoadPlainScript(game, game.RuntimeScript, game.ScriptLines);
    RunScript(game.RuntimeScript, 0);
    // The interrupted script comes back from its file, scrambled or not, and goes on at its line.
    game.CurrentScript = script;
    game.CurrentLine = line;
    ReloadScriptLines(platform, game, script, game.ScriptLines);
  });
}

void RegisterTimedCommands(Dispatcher& d) {
  d.Register({"runtime", {"runtime", "runtime="}, Runtime, "vs"});
  d.Register({"trigger", {"trigger", "gatilho", "trigger=", "gatilho="}, Trigger, "vs"});
  d.Register({"gettrig", {"gettrig", "getrig"}, GetTrigger, "r"});
}

}  // namespace varneth
