// Commands of the executor and of the execution log: ending, waiting, closing, programs, settings.
#include "engine/commands.h"
#include "engine/failure.h"
#include "engine/interpreter.h"
#include "engine/key_names.h"
#include "engine/registers.h"
#include "engine/text.h"
#include "platform/files.h"
#include "platform/game_sandbox.h"

namespace varneth {
namespace {

std::string& SettingAt(GameState& game, int64_t i) {
  if (i < 0 || static_cast<size_t>(i) >= game.Settings.size())
    throw ScriptFailure(
        "Linha fora da lista de configura\xE7\xF5"
        "es: " +
        IntText(i));
  return game.Settings[static_cast<size_t>(i)];
}

// "fim", "end"
void End(Interpreter& in) { in.EndScript(); }

// "pausa=", "pause=", "pausa", "pause": count steps of 10 ms; "delay": of 1 ms. "off" keeps
// clicks and keys out while waiting.
void Pause(Interpreter& in) {
  int32_t count = IntOr(in.ExpandRegValue(in.Args[1]), 1);
  in.Trace(IntText(count));
  in.Wait(count, in.CommandWord == "delay" ? 1 : 10, in.Args[2] != "off");
}

// "encerrar", "terminate": lets the player see the last screen for count half-seconds, then asks
// the program to close once the run is over.
void Terminate(Interpreter& in) {
  int32_t count = IntOr(in.ExpandRegValue(in.Args[1]), 10);
  EventLoop& loop = in.platform.loop;
  loop.ProcessEvents();
  for (int32_t i = 0; i < count && !loop.QuitRequested(); ++i) {
    if (loop.Idle()) {
      loop.Sleep(int64_t{500} * (count - i));
      loop.ProcessEvents();
      break;
    }
    loop.Sleep(500);
    loop.ProcessEvents();
  }
  loop.Quit();
  in.steps.Run(RunPoint::kClosing, in);
}

// "stop", "break": waits for a key or a mouse button and stores which one.
void WaitForInput(Interpreter& in) {
  GameState& game = in.game;
  int32_t reg;
  if (!ParseInt(in.ExpandRegNumber(in.Args[1]), reg) || reg > game.RegisterCount) reg = 0;
  EventLoop& loop = in.platform.loop;
  // A loop that can never deliver input (the headless tool with nothing queued) ends the wait
  // instead of hanging.
  game.LastKeyPressed = 0;
  while (game.LastKeyDown == 0 && game.LastKeyPressed == 0 && game.PressedButton.empty() &&
         !loop.QuitRequested() && !loop.Idle()) {
    loop.ProcessEvents();
    loop.Sleep(10);
  }
  if (int32_t key = game.LastKeyDown != 0 ? game.LastKeyDown : game.LastKeyPressed)
    RegisterAt(game, reg) = KeyName(key);
  else if (!game.PressedButton.empty())
    RegisterAt(game, reg) = game.PressedButton;
  game.PressedButton.clear();
  game.LastKeyDown = game.LastKeyPressed = 0;
}

// A relative file name that exists in the game folder is opened from there.
std::string ProgramTarget(const GameState& game, const std::string& target) {
  if (target.empty() || target[0] == '/' || Contains(target, "://")) return target;
  std::string inGame = game.GameDir + target;
  return game.Files().Exists(inGame) ? ResolveGameFile(inGame) : target;
}

// "executar", "execute": opens a file or address with its program, without waiting.
void Execute(Interpreter& in) {
  std::string target = in.ExpandRegValue(in.Args[1]);
  if (target.empty()) return;
  in.platform.shell.Open(ProgramTarget(in.game, target), in.ExpandRegValue(in.Args[2]));
}

// "executar#", "execute#": runs a program to its end, pumping events meanwhile.
void ExecuteAndWait(Interpreter& in) {
  std::string program = in.ExpandRegValue(in.Args[1]);
  if (program.empty()) return;
  EventLoop& loop = in.platform.loop;
  in.platform.shell.RunAndWait(ProgramTarget(in.game, program), in.ExpandRegValue(in.Args[2]),
                               [&loop] { loop.ProcessEvents(); });
}

// "setdefs", "setdefs=": changes a settings line; the file changes at shutdown.
void SetDefs(Interpreter& in) {
  int32_t line = in.RegNumberOf(in.Args[1]);
  SettingAt(in.game, line) = in.ExpandRegNumber(in.Args[2]);
}

// "setmsgout", "setmsgin": the message area is placed in window or in text-panel coordinates.
void SetMessageAnchor(Interpreter& in) {
  SettingAt(in.game, SettingsLine::kMessageInWindow) = in.CommandWord == "setmsgout" ? "*" : "";
  in.steps.Run(RunPoint::kMessageAnchor, in);
}

// "logon" name, "logon" "clear", "logoff"
void LogOn(Interpreter& in) {
  GameState& game = in.game;
  std::string name = in.ExpandRegValue(in.Args[1]);
  if (name != "clear") {
    // The log is written beside the game; a name leading out of its folder is refused.
    if (!game.Files().FileIn(game.GameDir, name + ".txt")) return in.Trace(kOutsideGameFolder);
    game.LogName = name;
  } else if (!game.LogName.empty()) {
    std::string path = game.GameDir + game.LogName + ".txt";
    if (!game.Files().Write(path, "")) throw ScriptFailure("N\xE3o consegui esvaziar " + path);
  }
}

void LogOff(Interpreter& in) { in.game.LogName.clear(); }

}  // namespace

void RegisterRunCommands(Dispatcher& d) {
  d.Register({"fim", {"fim", "end"}, End, ""});
  d.Register({"pausa=", {"pausa=", "pause=", "pausa", "pause", "delay"}, Pause, "vv"});
  d.Register({"encerrar", {"encerrar", "terminate"}, Terminate, "v"});
  d.Register({"stop", {"stop", "break"}, WaitForInput, "r"});
  d.Register({"executar", {"executar", "execute"}, Execute, "fv"});
  d.Register({"executar#", {"executar#", "execute#"}, ExecuteAndWait, "fv"});
  d.Register({"setdefs", {"setdefs", "setdefs="}, SetDefs, "vv"});
  d.Register({"setmsgout", {"setmsgout", "setmsgin"}, SetMessageAnchor, ""});
  d.Register({"logon", {"logon"}, LogOn, "v"});
  d.Register({"logoff", {"logoff"}, LogOff, ""});
}

}  // namespace varneth
