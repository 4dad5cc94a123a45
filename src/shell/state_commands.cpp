// Commands that save and reset the game state, and move the game and picture folders; the save
// at the end of every run.
#include "engine/commands.h"
#include "engine/failure.h"
#include "engine/text.h"
#include "platform/game_sandbox.h"
#include "platform/remote_files.h"
#include "shell/shell_commands.h"
#include "shell/state_files.h"
#include "world/objects.h"

namespace varneth {
namespace {

void WriteOrFail(const GameState& game, const std::string& path,
                 const std::vector<std::string>& lines) {
  if (!game.Files().WriteLines(path, lines)) throw ScriptFailure("N\xE3o consegui gravar " + path);
}

// "saveregs": file name (default the game's); ".rgs" is added unless the name holds it.
void SaveRegs(Interpreter& in) {
  GameState& game = in.game;
  std::string name = in.ExpandRegValue(in.Args[1]);
  if (name.empty()) name = game.GameName;
  if (!Contains(name, ".rgs")) name += ".rgs";
  if (!game.Files().FileIn(game.GameDir, name)) return in.Trace(kOutsideGameFolder);
  WriteOrFail(game, game.GameDir + name, game.Registers);
}

// "saveobjs": the object records (not the id list).
void SaveObjs(Interpreter& in) {
  WriteOrFail(in.game, in.game.GameDir + in.game.GameName + ".obx", in.game.ObjectRecords);
}

// The first eight lines of an object's definition file; missing lines read as empty, so the
// table stays aligned.
std::vector<std::string> ReadDefinition(const GameState& game, const std::string& id) {
  std::vector<std::string> lines;
  std::string path = game.GameDir + id + ".obj";
  if (!game.Files().ReadLines(path, lines))
    throw ScriptFailure("N\xE3o encontrei o arquivo " + path);
  lines.resize(8);
  return lines;
}

void ResetObjects(Interpreter& in) {
  GameState& game = in.game;
  in.Trace(in.Args[1]);
  std::string which = in.ExpandRegValue(in.Args[2]);
  if (which.empty() || which == "todos") {
    std::vector<std::string> records;
    records.reserve(game.Objs.size() * 8);
    for (const std::string& id : game.Objs) {
      FetchBeforeRead(in.platform, id + ".obj");
      std::vector<std::string> definition = ReadDefinition(game, id);
      records.insert(records.end(), definition.begin(), definition.end());
    }
    game.ObjectRecords = std::move(records);
  } else {
    FetchBeforeRead(in.platform, which + ".obj");
    std::vector<std::string> definition = ReadDefinition(game, which);
    for (size_t i = 0; i < game.Objs.size(); ++i) {
      if (game.Objs[i] != which || game.ObjectRecords.size() < (i + 1) * 8) continue;
      std::copy(definition.begin(), definition.end(), game.ObjectRecords.begin() + i * 8);
    }
  }
  RebuildObjectIndex(game);
  WriteOrFail(game, game.GameDir + game.GameName + ".obx", game.ObjectRecords);
}

// "reset": objs/obj, regs/reg, defs/nomeregs, mapa, prms/param.
void Reset(Interpreter& in) {
  GameState& game = in.game;
  const std::string& what = in.Args[1];
  if (what == "objs" || what == "obj") ResetObjects(in);
  const size_t count = std::min(static_cast<size_t>(game.RegisterCount) + 1, game.Registers.size());
  if (what == "regs" || what == "reg")
    std::fill(game.Registers.begin(), game.Registers.begin() + count, std::string());
  if (what == "defs" || what == "nomeregs") {
    size_t names = std::min(static_cast<size_t>(game.RegisterCount) + 1, game.RegisterNames.size());
    std::fill(game.RegisterNames.begin(), game.RegisterNames.begin() + names, std::string());
  }
  if (what == "mapa") {
    std::string name = in.ExpandRegValue(in.Args[2]);
    std::optional<std::string> path = game.Files().FileIn(game.GameDir, name);
    if (!path) return in.Trace(kOutsideGameFolder);
    if (game.Files().Exists(*path)) game.Files().Remove(*path);
  }
  if (what == "prms" || what == "param") game.Params = ScriptParams{};
}

// "setdir", "setdir=": "patgrf" moves the picture folder, "patadv" the game folder, each only to
// a folder inside the game's own (links followed); any other is ignored, as the command has no
// message.
void SetDir(Interpreter& in) {
  GameState& game = in.game;
  std::string what = in.ExpandRegNumber(in.Args[1]);
  std::string sub = in.ExpandRegNumber(in.Args[2]);
  if (!game.Files().FileIn(game.ProgramDir, sub)) return;
  std::string folder = game.ProgramDir + (sub.empty() ? "" : sub + "/");
  if (what == "patgrf") game.PictureDir = folder;
  if (what == "patadv") game.GameDir = folder;
}

}  // namespace

void RegisterShellCommands(Dispatcher& d) {
  d.Register({"saveregs", {"saveregs"}, SaveRegs, "f"});
  d.Register({"saveobjs", {"saveobjs"}, SaveObjs, ""});
  d.Register({"reset", {"reset"}, Reset, "vv"});
  d.Register({"setdir", {"setdir", "setdir="}, SetDir, "vv"});
}

void RegisterShellRunSteps(RunSteps& steps) {
  steps.Add(RunPoint::kEndOfRun, "save game state",
            [](Interpreter& in) { SaveGameState(in.game); });
}

}  // namespace varneth
