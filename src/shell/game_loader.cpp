// Starting the program on a game and loading the game, as the opening picture's click does.
#include "shell/game_loader.h"

#include <cstring>

#include "engine/text.h"
#include "platform/file_status.h"
#include "platform/files.h"
#include "platform/game_sandbox.h"
#include "platform/remote_files.h"
#include "shell/settings.h"
#include "shell/state_files.h"

namespace varneth {
namespace {

// More registers than this is a damaged settings file, not a game: it would only exhaust memory.
constexpr int32_t kMaxRegisterCount = 1'000'000;

void ApplySettingsNames(GameState& game, const std::string& path) {
  int32_t count = IntOr(game.Settings[SettingsLine::kRegisterCount], 0);
  if (count < 0 || count > kMaxRegisterCount)
    throw LoadError(
        QT_TRANSLATE_NOOP("GameLoad",
                          "%1, line 5: the register count must lie between 0 and %2, "
                          "not %3"),
        {path, IntText(kMaxRegisterCount), game.Settings[SettingsLine::kRegisterCount]});
  game.RegisterCount = count;
  game.InitialScript = game.Settings[SettingsLine::kInitialScript];
  game.CurrentScript = game.Settings[SettingsLine::kCurrentScript];
  game.ReturnScript = game.Settings[SettingsLine::kReturnScript];
  game.CurrentObject = game.Settings[SettingsLine::kCurrentObject];
  game.CurrentLocation = game.Settings[SettingsLine::kCurrentLocation];
}

// The sandbox of the game in `programDir`: every file of the game is read and written inside the
// folder it was loaded from, and an installed game's folder being read-only, what it writes goes
// to the player's saves folder for `name`.
std::shared_ptr<const GameSandbox> SandboxFor(const std::string& programDir,
                                              std::string_view name) {
  auto files = std::make_shared<GameSandbox>(programDir.empty() ? "." : programDir, DataFolder());
  files->UseSavesFolderIfReadOnly(name);
  return files;
}

}  // namespace

std::string MachineCodeFor(const std::string& programDir) {
  const auto serial = static_cast<uint32_t>(FileSystemId(programDir));
  return IntText(serial & 0x0F2FFFDFu) + "-571";
}

WindowGeometry GeometryFromSettings(const GameState& game) {
  return {IntOr(game.Setting(SettingsLine::kWindowLeft), 0),
          IntOr(game.Setting(SettingsLine::kWindowTop), 0),
          IntOr(game.Setting(SettingsLine::kWindowWidth), 0),
          IntOr(game.Setting(SettingsLine::kWindowHeight), 0)};
}

std::vector<std::string> SettingsToSave(const GameState& game, const WindowGeometry& window) {
  std::vector<std::string> s = game.Settings;
  while (s.size() <= 100) s.emplace_back();
  s[SettingsLine::kWindowLeft] = IntText(window.left);
  s[SettingsLine::kWindowTop] = IntText(window.top);
  s[SettingsLine::kGameName] = game.GameName;
  s[SettingsLine::kRegisterCount] = IntText(game.RegisterCount);
  s[SettingsLine::kInitialScript] = game.InitialScript;
  s[SettingsLine::kCurrentScript] = game.CurrentScript;
  s[SettingsLine::kReturnScript] = game.ReturnScript;
  s[SettingsLine::kCurrentObject] = game.CurrentObject;
  s[SettingsLine::kCurrentLocation] = game.CurrentLocation;
  s[SettingsLine::kWindowWidth] = IntText(window.width);
  s[SettingsLine::kWindowHeight] = IntText(window.height);
  s[SettingsLine::kCarried] = game.CarriedSetting;
  return s;
}

std::vector<std::string> ShutdownGame(GameState& game, const WindowGeometry& window) {
  std::vector<std::string> failed;
  auto& s = game.Settings;
  s = SettingsToSave(game, window);
  std::string programIni = game.ProgramDir + game.ExeBaseName + ".ini";
  if (!game.Files().WriteLines(programIni, s)) failed.push_back(programIni);
  // Before the game is loaded its folder is not known yet, and its state is not in memory:
  // writing then would replace a saved game with empty registers.
  if (!game.GameLoaded) return failed;
  if (!game.GameName.empty()) {
    std::string gameIni = game.GameDir + game.GameName + ".ini";
    if (gameIni != programIni && !game.Files().WriteLines(gameIni, s)) failed.push_back(gameIni);
    for (std::string& path : SaveAllState(game)) failed.push_back(std::move(path));
  }
  return failed;
}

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
  game.Sandbox = SandboxFor(game.ProgramDir, exeBaseName);
  game.MachineCode = MachineCodeFor(game.ProgramDir);
  std::string path = game.ProgramDir + exeBaseName + ".ini";
  game.Settings = LoadSettings(game.Files(), path);
  game.CarriedSetting = game.Settings[SettingsLine::kCarried];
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
  game.Sandbox = SandboxFor(game.ProgramDir, name);
  game.GameFolderUrl = FileUrlOfFolder(AbsoluteFolder(game.GameDir));

  RemoveLeftoverStateTemps(game);
  std::string path = game.GameDir + name + ".ini";
  game.Settings = LoadSettings(game.Files(), path);
  ApplySettingsNames(game, path);
  LoadGameState(game);
  game.GameLoaded = true;
  game.CommandDictionary = game.Settings[SettingsLine::kCommandDictionary];
  if (!game.Settings[SettingsLine::kInitialDisplayModel].empty())
    game.RecordDisplayModel(game.Settings[SettingsLine::kInitialDisplayModel]);
}

}  // namespace varneth

namespace varneth {

void LoadGame(Interpreter& in, const std::string& name) {
  in.StopRunTimer();
  // A game that keeps its files on the service gets its settings and its state from there first.
  for (const char* extension : {".ini", ".rgs", ".nrg", ".obz", ".obx"})
    FetchBeforeRead(in.platform, name + extension);
  LoadGame(in.game, name);
}

}  // namespace varneth
