// Location commands: the current location, the eight exits, their tests and the moves.
#include "world/locations.h"

#include <string>

#include "engine/commands.h"
#include "engine/registers.h"
#include "engine/script_files.h"
#include "engine/text.h"
#include "world/world_commands.h"

namespace varneth {
namespace {

// Each exit's direction word and the two keywords that set it, in ExitIndex order.
struct ExitWords {
  std::string_view direction, setter, alias;
};
constexpr ExitWords kExits[kExitCount] = {
    {"norte", "norte=", "north="},    {"sul", "sul=", "south="},
    {"leste", "leste=", "east="},     {"oeste", "oeste=", "west"},
    {"subir", "subir=", "comedown="}, {"descer", "descer=", "godown="},
    {"entrar", "entrar=", "getin="},  {"sair", "sair=", "getout="}};

// The script of the exit that a direction word names, or null when the word names none or the
// exit is empty.
const std::string* ExitScript(const GameState& game, std::string_view direction) {
  std::optional<ExitIndex> exit = ExitOfWord(direction);
  if (!exit || game.Exits[*exit].empty()) return nullptr;
  return &game.Exits[*exit];
}

// "local=", "local==", "setpos=", "setloc=", "posic=", "setpos", "setloc", "posic": name. The
// location is set even when it has no script; its script does not run.
void SetLocation(Interpreter& in) {
  std::string name = ArgValue(in, 1);
  in.Trace(name);
  if (!ScriptFileExists(in.game, name, ".scp")) in.Trace(" <- n\xE3o existe este script");
  in.game.CurrentLocation = std::move(name);
}

// "norte=", "north=", ... "sair=", "getout=": script; an empty one clears the exit.
void SetExitScript(Interpreter& in) {
  std::string script = ArgValue(in, 1);
  in.Trace(script);
  for (int i = 0; i < kExitCount; ++i) {
    if (in.CommandWord == kExits[i].setter || in.CommandWord == kExits[i].alias) {
      in.game.Exits[static_cast<size_t>(i)] = std::move(script);
      return;
    }
  }
}

// "cleardir": every exit emptied.
void ClearExits(Interpreter& in) {
  for (std::string& exit : in.game.Exits) exit.clear();
}

// "getdir": register (value form), direction; the register receives the exit's script.
void GetExit(Interpreter& in) {
  int32_t n = IntOr(ArgValue(in, 1), 0);
  in.Trace(IntText(n));
  if (!RegisterInRange(in, n)) return;
  std::string direction = ArgValue(in, 2);
  in.Trace("," + direction);
  const std::string* script = ExitScript(in.game, direction);
  if (!script) return in.Trace(" <--- dire\xE7\xE3o desconhecida");
  RegisterAt(in.game, n) = *script;
}

// "ifdir=": direction, label or picture, x, y, width, height, cursor, pressed picture, sound.
// For a set exit the line becomes a command-panel link to the exit's script and runs as such.
void ExitButton(Interpreter& in) {
  const std::string* script = ExitScript(in.game, ArgValue(in, 1));
  if (!script) {
    if (in.Tracing())
      in.TraceText = in.Args[2] + " <--- n\xE3o existe movimento nesta dire\xE7\xE3o";
    return;
  }
  in.CommandWord = "lnkfnc=";
  in.Args[1] = std::move(in.Args[2]);
  in.Args[2] = *script;
  if (in.Tracing()) in.TraceText = "Exec: " + in.CommandWord + " ";
  in.Dispatch();
}

// "ifnor", "ifsul", "ifles", "ifoes": command, its arguments; runs it when the north, south,
// east or west exit is set.
void IfExitExecute(Interpreter& in) {
  for (int i = 1; i <= 9; ++i) in.Args[i] = ArgValue(in, i);
  if (in.Tracing()) {
    for (int i = 1; i <= 9; ++i) {
      if (i > 1) in.TraceText += ',';
      in.TraceText += in.Args[i];
    }
  }
  const std::string& word = in.CommandWord;
  ExitIndex exit = word == "ifnor"   ? kNorte
                   : word == "ifsul" ? kSul
                   : word == "ifles" ? kLeste
                                     : kOeste;
  ExecuteIf(in, !in.game.Exits[exit].empty(), 1);
}

// "ifloc=", "ifpos=": location, label; jumps when it is the current location, which needs its
// script and the label in the running script.
void IfLocation(Interpreter& in) {
  GameState& game = in.game;
  std::string name = ArgValue(in, 1);
  std::string label = ArgValue(in, 2);
  in.Trace(name);
  if (!ScriptFileExists(game, name, ".scp")) return in.Trace(" <--- script do local n\xE3o existe");
  if (game.CurrentLocation != name) return;
  if (!FindLabel(game.ScriptLines, label))
    return in.Trace(" <--- n\xE3o existe este label no script");
  HandToGoto(in, label);
}

// "ifloc#", "ifpos#": location as written, label; jumps when it is not the current location.
void IfNotLocation(Interpreter& in) {
  if (in.Args[1] == in.game.CurrentLocation) return;
  HandToGoto(in, ArgValue(in, 2));
}

}  // namespace

std::optional<ExitIndex> ExitOfWord(std::string_view direction) {
  for (int i = 0; i < kExitCount; ++i)
    if (kExits[i].direction == direction) return static_cast<ExitIndex>(i);
  return std::nullopt;
}

void RunExit(Interpreter& in, ExitIndex exit) {
  if (exit < 0 || exit >= kExitCount) return;
  std::string script = in.game.Exits[exit];
  if (!script.empty()) in.RunScript(std::move(script), -1);
}

void RegisterLocationCommands(Dispatcher& d) {
  d.Register({"local=",
              {"local=", "local==", "setpos=", "setloc=", "posic=", "setpos", "setloc", "posic"},
              SetLocation,
              "s"});
  CommandFamily setters{"norte=", {}, SetExitScript, "s"};
  for (const ExitWords& e : kExits) {
    setters.keywords.emplace_back(e.setter);
    setters.keywords.emplace_back(e.alias);
  }
  d.Register(std::move(setters));
  d.Register({"cleardir", {"cleardir"}, ClearExits, ""});
  d.Register({"getdir", {"getdir"}, GetExit, "nv"});
  d.Register({"ifdir=", {"ifdir="}, ExitButton, "vtvvvvvpf"});
  d.Register({"ifnor", {"ifnor", "ifsul", "ifles", "ifoes"}, IfExitExecute, "c*"});
  d.Register({"ifloc=", {"ifloc=", "ifpos="}, IfLocation, "sl"});
  d.Register({"ifloc#", {"ifloc#", "ifpos#"}, IfNotLocation, "sl"});
}

}  // namespace varneth
