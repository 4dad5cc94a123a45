// Arcade flow: the end, other scripts, jumps, the one gosub level, tests, waits for input and
// pauses.
#include "arcade/arcade.h"
#include "engine/commands.h"
#include "engine/conditions.h"
#include "engine/failure.h"
#include "engine/key_names.h"
#include "engine/script_files.h"
#include "engine/text.h"

namespace varneth {
namespace {

// The arcade keeps the script name with ".scp"; its file is found by the name without it.
std::string FileNameOf(const std::string& script) {
  if (script.size() >= 4 && script.compare(script.size() - 4, 4, ".scp") == 0)
    return script.substr(0, script.size() - 4);
  return script;
}

// "fim", "end": the run ends after this line.
void End(Arcade& a) { a.EndRun(); }

// "script": other lines; the loop's increment makes their second line the next one.
void Script(Arcade& a) {
  std::string name = a.Value(1);
  if (Contains(name, "&")) name = SplitScriptParams(name, a.game.Params);
  if (!a.LoadScript(name)) return;
  // The new lines are the current script, so that a later "return" comes back to them.
  a.state.script = name + ".scp";
  a.state.line = 0;
}

// "goto": the line after the label runs at once; without the label nothing happens.
void Goto(Arcade& a) { a.GoToLabel(a.Value(1)); }

// "gosub": one level only; ":" and a label of these lines, or another script from its top.
void Gosub(Arcade& a) {
  if (a.state.gosubLine >= 0) return;
  std::string target = a.Value(1);
  if (StartsWith(target, ":")) {
    a.state.gosubScript = a.state.script;
    a.state.gosubLine = a.state.line;
    a.GoToLabel(std::string_view(target).substr(1));
    return;
  }
  const std::string script = a.state.script;
  const int32_t line = a.state.line;
  if (!a.LoadScript(target)) return;
  a.state.gosubScript = script;
  a.state.gosubLine = line;
  a.state.script = target + ".scp";
  a.state.line = -1;
}

// "return", "ret": back after the gosub line, in the script that called.
void Return(Arcade& a) {
  ArcadeState& s = a.state;
  if (s.gosubLine < 0) return;
  if (s.script != s.gosubScript && !a.LoadScript(FileNameOf(s.gosubScript))) {
    // The caller's file went away: the run cannot go back, so it ends here.
    s.gosubLine = -1;
    return a.EndRun();
  }
  s.script = s.gosubScript;
  s.line = s.gosubLine;
  s.gosubLine = -1;
}

// "ifreg=", "ifreg#", "ifreg>", "ifreg<": register, value, label.
void IfRegJump(Arcade& a) {
  std::string* reg = a.RegArg(1);
  if (!reg) return;
  const std::string value = a.Value(2);
  // An integer that is none reads as 0.
  const bool holds = RegisterTestHolds(a.CommandWord[5], *reg, value, [&] {
    return std::pair{IntOr(*reg, 0), IntOr(value, 0)};
  });
  if (holds) a.GoToLabel(a.Value(3));
}

// "ifmodo=", "ifmodelo=": mode (empty: 1), label.
void IfMode(Arcade& a) {
  std::string mode = a.Value(1);
  if (mode.empty()) mode = "1";
  if (StrictInt(mode, NotAnInteger::kInvalidInteger) == a.state.mode) a.GoToLabel(a.Value(2));
}

// The arguments after `commandSlot` move to the front and the command word there runs.
void RunInline(Arcade& a, int commandSlot) {
  std::string word = std::move(a.Args[commandSlot]);
  ShiftArguments(a.Args, commandSlot);
  a.Dispatch(word);
}

// "if=", "if#", "if>", "if<": register, value, command word and its arguments.
// "if~": register, low, high, command word and its arguments.
void IfInline(Arcade& a) {
  std::string* reg = a.RegArg(1);
  if (!reg) return;
  const std::string& w = a.CommandWord;
  if (w == "if~") {
    // Empty bounds stay empty here.
    if (InByteRange(a.Value(2), *reg, a.Value(3))) RunInline(a, 4);
    return;
  }
  const std::string value = a.Value(2);
  // A value that is not an integer ends the run; the register's text reads as 0.
  const bool holds = RegisterTestHolds(w[2], *reg, value, [&] {
    return std::pair{IntOr(*reg, 0), StrictInt(value, NotAnInteger::kInvalidInteger)};
  });
  if (holds) RunInline(a, 3);
}

// "stop": waits for a key down in either window or a button on the arcade picture.
void WaitForInput(Arcade& a) {
  int32_t n;
  if (!ParseInt(a.RegNumberText(1), n) || n > a.game.RegisterCount) n = 0;
  EventLoop& loop = a.platform.loop;
  // A loop that can deliver no input any more (the headless tool with nothing queued) ends the
  // wait, and so does closing the program: the arcade window never holds the player here.
  a.game.LastKeyPressed = 0;
  while (a.game.LastKeyDown == 0 && a.game.LastKeyPressed == 0 && a.state.pressedButton.empty() &&
         !loop.QuitRequested() && !loop.Idle()) {
    loop.ProcessEvents();
    loop.Sleep(10);
  }
  std::string* reg = a.Reg(n);
  const int32_t key = a.game.LastKeyDown != 0 ? a.game.LastKeyDown : a.game.LastKeyPressed;
  if (reg && key != 0)
    *reg = KeyName(key);
  else if (reg && !a.state.pressedButton.empty())
    *reg = a.state.pressedButton;
  a.game.LastKeyDown = a.game.LastKeyPressed = 0;
  a.state.pressedButton.clear();
}

// "break", "breakpoint": the next line is skipped.
void Break(Arcade& a) { ++a.state.line; }

void Nothing(Arcade&) {}

// "pausa=" and its aliases: count steps of 10 ms ("delay": 1 ms), events pumped unless "off".
void Pause(Arcade& a) {
  int32_t count = IntOr(a.Value(1), 1);
  a.Wait(count, a.CommandWord == "delay" ? 1 : 10, a.Args[2] != "off");
}

}  // namespace

void RegisterArcadeFlowCommands(ArcadeTable& t) {
  t.Register({"fim", {"fim", "end"}, End, ""});
  t.Register({"script", {"script"}, Script, "s"});
  t.Register({"goto", {"goto"}, Goto, "l"});
  t.Register({"gosub", {"gosub"}, Gosub, "s"});
  t.Register({"return", {"return", "ret"}, Return, ""});
  t.Register({"ifreg=", {"ifreg=", "ifreg#", "ifreg>", "ifreg<"}, IfRegJump, "rvl"});
  t.Register({"ifmodo=", {"ifmodo=", "ifmodelo="}, IfMode, "vl"});
  t.Register({"if=", {"if=", "if#", "if>", "if<", "if~"}, IfInline, "rvc*"});
  t.Register({"stop", {"stop"}, WaitForInput, "r"});
  t.Register({"break", {"break", "breakpoint"}, Break, ""});
  t.Register({"recall", {"recall"}, Nothing, "vs"});
  t.Register({"pausa=", {"pausa=", "pause=", "pausa", "pause", "delay"}, Pause, "vv"});
}

}  // namespace varneth
