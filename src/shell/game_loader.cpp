// Starting the program on a game and loading the game, as the opening picture's click does.
#include "shell/game_loader.h"

#include <climits>
#include <cstdlib>

#include "engine/text.h"
#include "shell/settings.h"

namespace varneth {
namespace {

// More registers than this is a damaged settings file, not a game: it would only exhaust memory.
constexpr int32_t kMaxRegisterCount = 1'000'000;

void ApplySettingsNames(GameState& game, const std::string& path) {
  int32_t count = IntOr(game.Settings[5], 0);
  if (count < 0 || count > kMaxRegisterCount)
    throw LoadError(path + ", linha 5: quantidade de registradores fora de faixa (" +
                    game.Settings[5] + ")");
  game.RegisterCount = count;
  game.InitialScript = game.Settings[6];
  game.CurrentScript = game.Settings[7];
  game.ReturnScript = game.Settings[8];
  game.CurrentObject = game.Settings[9];
  game.CurrentLocation = game.Settings[10];
}

std::string AbsoluteFolder(const std::string& folder) {
  char resolved[PATH_MAX];
  std::string path = folder.empty() ? "." : folder;
  std::string abs = ::realpath(path.c_str(), resolved) ? resolved : path;
  if (abs.empty() || abs.back() != '/') abs += '/';
  return abs;
}

}  // namespace

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string BaseNameWithoutExtension(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

void StartProgram(GameState& game, const std::string& programDir, const std::string& exeBaseName) {
  game.ProgramDir = programDir;
  if (!game.ProgramDir.empty() && game.ProgramDir.back() != '/') game.ProgramDir += '/';
  game.ExeBaseName = exeBaseName;
  std::string path = game.ProgramDir + exeBaseName + ".ini";
  game.Settings = LoadSettings(path);
  game.GameName = exeBaseName;
  ApplySettingsNames(game, path);
  game.Registers.assign(static_cast<size_t>(game.RegisterCount) + 1, std::string());
  game.RegisterNames.clear();
}

void LoadGame(GameState& game, const std::string& name) {
  game.GameName = name;
  game.TriggerCount = 0;
  game.TriggerScript.clear();
  game.RuntimeScript.clear();
  game.GameDir = game.ProgramDir;
  game.PictureDir = game.GameDir;
  game.GameFolderUrl = FileUrlOfFolder(AbsoluteFolder(game.GameDir));

  std::string path = game.GameDir + name + ".ini";
  game.Settings = LoadSettings(path);
  ApplySettingsNames(game, path);
  game.Registers.resize(static_cast<size_t>(game.RegisterCount) + 1);
  game.RegisterNames.resize(static_cast<size_t>(game.RegisterCount) + 1);
  game.CommandDictionary = game.Settings[17];
  if (!game.Settings[26].empty()) game.DisplayModel = game.Settings[26];
}

}  // namespace varneth

namespace varneth {

void LoadGame(Interpreter& in, const std::string& name) {
  in.StopRunTimer();
  LoadGame(in.game, name);
}

}  // namespace varneth
