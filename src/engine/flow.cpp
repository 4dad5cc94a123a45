// Flow control: jumps, the subroutine, switching scripts, the delayed run and conditions.
#include <algorithm>
#include <cstdint>

#include "engine/commands.h"
#include "engine/conditions.h"
#include "engine/registers.h"
#include "engine/script_files.h"
#include "engine/text.h"

namespace varneth {
namespace {

const std::string kDashes(48, '-');

void SendScriptHeader(Interpreter& in, const std::string& name) {
  if (!in.Tracing()) return;
  in.SendTrace("Executando script: " + name + ".scp");
  in.SendTrace("Labels neste script...");
  in.SendTrace(LabelList(in.game.ScriptLines));
  in.SendTrace("");
}

// "goto": label
void GoTo(Interpreter& in) {
  std::string_view label = in.RegValueView(in.Args[1]);
  in.Trace(label);
  GoToLabel(in, label);
}

// "gosub": a label of this script (":" + label) or another script; one level only.
void GoSub(Interpreter& in) {
  GameState& game = in.game;
  if (game.GosubLine >= 0) {
    in.Trace(" <--- j\xE1 existe gosub em execu\xE7\xE3o (" + game.GosubScript + ")");
    return;
  }
  std::string target = in.ExpandRegValue(in.Args[1]);
  if (target.empty()) {
    in.Trace(" <--- n\xE3o informou o script/label");
    return;
  }
  target = in.ResolveScriptName(target);
  bool isLabel = StartsWith(target, ":");
  if (!isLabel) FetchPlainScriptFile(in.platform, target);
  if (!isLabel && !ScriptFileExists(game, target, ".scp")) {
    in.Trace(target + " <--- n\xE3o existe este script");
    return;
  }
  game.GosubScript = game.CurrentScript;
  game.GosubLine = game.CurrentLine;
  if (isLabel) {
    std::string label = target.substr(1);
    in.Trace(label + " <- label em subrotina!");
    in.SendTrace(in.TraceText);
    in.TraceText = in.Tracing() ? kDashes : std::string();
    HandToGoto(in, label);
    return;
  }
  game.CurrentScript = target;
  game.CurrentLine = -1;
  LoadPlainScript(game, target, game.ScriptLines);
  in.Trace(target + " <- script em subrotina");
  in.SendTrace(in.TraceText);
  in.TraceText = in.Tracing() ? kDashes : std::string();
  in.SendTrace(in.TraceText);
  SendScriptHeader(in, target);
}

// "return", "ret": back to the line after the "gosub".
void Return(Interpreter& in) {
  GameState& game = in.game;
  if (game.GosubLine == -1) {
    in.Trace(" <--- n\xE3o h\xE1 gosub em execu\xE7\xE3o!");
    return;
  }
  if (game.CurrentScript != game.GosubScript)
    ReloadScriptLines(in.platform, game, game.GosubScript, game.ScriptLines);
  game.CurrentScript = game.GosubScript;
  game.CurrentLine = game.GosubLine;
  game.GosubLine = -1;
  in.Trace(" <- retorno ao script " + game.CurrentScript +
           " na linha: " + IntText(game.CurrentLine));
  in.SendTrace(in.TraceText);
  if (in.Tracing()) in.TraceText = kDashes;
}

// "script": switches to another script, which runs from its second line.
void Script(Interpreter& in) {
  GameState& game = in.game;
  std::string name = in.ExpandRegValue(in.Args[1]);
  if (name.empty()) {
    in.Trace(" <--- n\xE3o informou o nome do script");
    return;
  }
  if (Contains(name, "&")) name = SplitScriptParams(name, game.Params);
  in.Trace(name);
  name = in.ResolveScriptName(name);
  FetchPlainScriptFile(in.platform, name);
  if (!ScriptFileExists(game, name, ".scp")) {
    in.Trace(" <- script n\xE3o existe");
    return;
  }
  game.CurrentScript = name;
  LoadPlainScript(game, name, game.ScriptLines);
  AppendLog(game, name);
  game.CurrentLine = 0;
  in.SendTrace(in.TraceText);
}

// "retscp", "retscp=": the script that "xvlt" stands for.
void ReturnScript(Interpreter& in) {
  std::string name = in.ExpandRegValue(in.Args[1]);
  in.Trace(name);
  if (!ScriptFileExists(in.game, name, ".scp")) in.Trace(" <- n\xE3o existe este script");
  in.game.ReturnScript = name;
}

// "recall": seconds, script; runs after the current run unless a fresh run comes first.
void Recall(Interpreter& in) {
  int64_t ticks = int64_t{IntOr(in.ExpandRegValue(in.Args[1]), 0)} * 2;
  in.game.DelayedTicks = static_cast<int32_t>(std::clamp<int64_t>(ticks, INT32_MIN, INT32_MAX));
  in.game.DelayedScript = in.ExpandRegValue(in.Args[2]);
}

// "scriptcmd=", "scpcmd=": the command dictionary, only a script that exists.
void ScriptCmd(Interpreter& in) {
  std::string name = in.ExpandRegValue(in.Args[1]);
  in.Trace(name);
  if (name.empty()) {
    in.Trace(" <--- n\xE3o especificou o script");
  } else if (ScriptFileExists(in.game, name, ".scp")) {
    in.game.CommandDictionary = name;
  } else {
    in.Trace(" <--- n\xE3o existe este script");
  }
}

// The question flag of "proc", consumed by "ifperg". It lives as long as the interpreter.
bool& QuestionFlag(Interpreter& in) { return in.game.QuestionFlag; }

// "proc", "proc=", "processa": word, text, label; jumps when the text holds the word.
void Proc(Interpreter& in) {
  std::string word = in.ExpandRegValue(in.Args[1]);
  std::string text = in.ExpandRegValue(in.Args[2]);
  std::string label = in.ExpandRegValue(in.Args[3]);
  QuestionFlag(in) = false;
  if (size_t q = text.find('?'); q != std::string::npos) {
    QuestionFlag(in) = true;
    text[q] = ' ';
  }
  if (!Contains(text, word)) return;
  if (Contains(label, "&")) label = SplitScriptParams(label, in.game.Params);
  HandToGoto(in, label);
}

// "ifperg" and its aliases: jumps when the last "proc" text was a question.
void IfQuestion(Interpreter& in) {
  std::string label = in.ExpandRegValue(in.Args[1]);
  if (!QuestionFlag(in)) return;
  QuestionFlag(in) = false;
  if (Contains(label, "&")) label = SplitScriptParams(label, in.game.Params);
  HandToGoto(in, label);
}

// "ifmodo=", "ifmodelo=": model, label
void IfModel(Interpreter& in) {
  std::string model = in.Args[1].empty() ? "1" : in.ExpandRegValue(in.Args[1]);
  std::string label = in.ExpandRegValue(in.Args[2]);
  in.Trace(model);
  JumpIf(in, in.game.DisplayModelText() == model, label);
}

// "ifreg=", "ifreg#", "ifreg>", "ifreg<": N, value, label
void IfRegister(Interpreter& in) {
  int32_t n = RegisterNumber(in, 1);
  std::string_view value = in.RegValueView(in.Args[2]);
  if (in.Tracing()) {
    in.Trace(IntText(n));
    in.Trace(",");
    in.Trace(value);
  }
  if (!RegisterInRange(in, n)) return;
  const std::string& r = RegisterAt(in.game, n);
  // An integer that is none reads as 0.
  const bool holds = RegisterTestHolds(in.CommandWord[5], r, value, [&] {
    int32_t left;
    if (!in.RegisterInt(static_cast<size_t>(n), left)) left = 0;
    return std::pair{left, IntOr(value, 0)};
  });
  // The label is read last: the value may be a view of a register that its expansion shares.
  JumpIf(in, holds, in.RegValueView(in.Args[3]));
}

// "if=", "if#", "if>", "if<": N, value, command, arguments
// "if~": N, low, high, command, arguments
void IfExecute(Interpreter& in) {
  const std::string word = in.CommandWord;
  int32_t n = in.RegNumberOf(in.Args[1]);
  // Only "$" names change: the other arguments stay as they are, without a copy.
  for (int i = 2; i <= 9; ++i)
    if (StartsWith(in.Args[i], "$")) in.Args[i] = in.ExpandRegValue(in.Args[i]);
  const bool range = word == "if~";
  const int commandSlot = range ? 4 : 3;
  if (in.Tracing()) {
    int last = 9;
    while (last > 1 && in.Args[last].empty()) --last;
    std::string t = IntText(n);
    for (int i = 2; i <= last; ++i) t += (i == commandSlot ? ",+" : ",") + in.Args[i];
    in.Trace(t);
  }
  if (!RegisterInRange(in, n)) return;
  const std::string& r = RegisterAt(in.game, n);
  bool holds;
  if (range) {
    // An empty bound is "0".
    holds = InByteRange(in.Args[2].empty() ? "0" : in.Args[2], r,
                        in.Args[3].empty() ? "0" : in.Args[3]);
  } else {
    // Here a register or a value that is not an integer ends the run.
    holds = RegisterTestHolds(word[2], r, in.Args[2], [&] {
      return std::pair{StrictInt(r, NotAnInteger::kInvalidInteger),
                       StrictInt(in.Args[2], NotAnInteger::kInvalidInteger)};
    });
  }
  ExecuteIf(in, holds, commandSlot);
}

// "ifmod0" to "ifmod4": command, arguments; runs it in that display model.
void IfModelExecute(Interpreter& in) {
  for (int i = 1; i <= 9; ++i) in.Args[i] = in.ExpandRegValue(in.Args[i]);
  ExecuteIf(in, in.game.Model() == DisplayModelOf(in.CommandWord.substr(5)), 1);
}

// "ifma=", "ifgen=": play modes that the player never is in.
void IfOtherMode(Interpreter&) {}

}  // namespace

void GoToLabel(Interpreter& in, std::string_view label) {
  std::optional<int32_t> line = in.LabelLine(label);
  if (!line) {
    in.Trace(" <--- n\xE3o existe este label");
    return;
  }
  int32_t next = *line + 1;
  if (static_cast<size_t>(next) >= in.game.ScriptLines.size()) {
    // Nothing follows the label: the run ends after this line.
    in.game.CurrentLine = next;
    return;
  }
  // The jump's trace goes out now: the line after the label runs within this same line.
  in.SendTrace(in.TraceText);
  in.RunLineNow(next);
}

void HandToGoto(Interpreter& in, std::string_view label) {
  // What a "goto" line with this label does: a "$" name is expanded, traced and jumped to.
  const std::string_view target = in.RegValueView(label);
  in.Trace(target);
  GoToLabel(in, target);
}

void Jump(Interpreter& in, std::string_view label) {
  in.Trace(" <- saltou");
  HandToGoto(in, label);
}

void JumpIf(Interpreter& in, bool condition, std::string_view label) {
  if (condition)
    Jump(in, label);
  else
    in.Trace(" <- n\xE3o saltou");
}

void ExecuteIf(Interpreter& in, bool condition, int commandSlot) {
  if (!condition) return;
  in.CommandWord = in.Args[commandSlot];
  ShiftArguments(in.Args, commandSlot);
  if (in.Tracing()) in.TraceText = "Exec: " + in.CommandWord + " ";
  in.Dispatch();
}

void RegisterFlowCommands(Dispatcher& d) {
  d.Register({"goto", {"goto"}, GoTo, "l"});
  d.Register({"gosub", {"gosub"}, GoSub, "s"});
  d.Register({"return", {"return", "ret"}, Return, ""});
  d.Register({"script", {"script"}, Script, "s"});
  d.Register({"retscp", {"retscp", "retscp="}, ReturnScript, "s"});
  d.Register({"recall", {"recall"}, Recall, "vs"});
  d.Register({"scriptcmd=", {"scriptcmd=", "scpcmd="}, ScriptCmd, "s"});
  d.Register({"proc", {"proc", "proc=", "processa"}, Proc, "vvl"});
  d.Register({"ifperg", {"ifperg", "ifpergunta", "ifperg?", "ifperg="}, IfQuestion, "l"});
  d.Register({"ifmodo=", {"ifmodo=", "ifmodelo="}, IfModel, "vl"});
  d.Register({"ifreg=", {"ifreg=", "ifreg#", "ifreg>", "ifreg<"}, IfRegister, "rvl"});
  d.Register({"if=", {"if=", "if#", "if>", "if<", "if~"}, IfExecute, "rvc*", {{"if~", "rvvc*"}}});
  d.Register({"ifmod0", {"ifmod0", "ifmod1", "ifmod2", "ifmod3", "ifmod4"}, IfModelExecute, "c*"});
  d.Register({"ifma=", {"ifma=", "ifgen="}, IfOtherMode, "*"});
}

}  // namespace varneth
