// What the game asks of the machine: the system's version, a font of its own, and a settings
// line changed in memory.
#include <optional>
#include <string>

#include "engine/commands.h"
#include "engine/registers.h"
#include "platform/game_sandbox.h"
#include "system/system_commands.h"
#include "system/system_state.h"

namespace varneth {
namespace {

// "winver", "winver=": r. Only the four product names that games test for give a version;
// every other system, Linux included, gives "?".
void SystemVersion(Interpreter& in) {
  std::string& reg = RegisterAt(in.game, RegisterNumber(in, 1));
  const std::string product = ServicesOf(in).ProductName();
  reg = "?";
  // In this order: a later match replaces an earlier one.
  const std::pair<const char*, const char*> versions[] = {
      {"Windows 10", "10"}, {"Windows 8", "8"}, {"Windows 7", "7"}, {"Windows XP", "XP"}};
  for (const auto& [name, version] : versions)
    if (product.find(name) != std::string::npos) reg = version;
}

// "instalfonte", "instalfont": name, file (default "arial.ttf"). The font becomes usable by this
// program only; a file that is not in the game folder is skipped.
void InstallFont(Interpreter& in) {
  const std::string name = ArgValue(in, 1);
  std::string file = ArgValue(in, 2);
  if (file.empty()) file = "arial.ttf";
  if (name.empty()) return;
  if (file.find(".ttf") == std::string::npos) file += ".ttf";
  std::optional<std::string> path = in.game.Files().FileIn(in.game.GameDir, file);
  if (!path) {
    in.Trace(file);
    return in.Trace(kOutsideGameFolder);
  }
  if (!in.game.Files().Exists(*path)) return;
  SystemOf(in).ScreenFontNames.push_back(name);
  ServicesOf(in).AddApplicationFont(name, *path);
  in.platform.loop.ProcessEvents();
}

// "defini=": n, text. Replaces settings line n in memory; whether it is written back at
// shutdown depends on the line.
void DefineSetting(Interpreter& in) {
  const int32_t n = IntOr(ArgValue(in, 1), -1);
  in.Trace(IntText(n));
  std::string text = in.ExpandMarkup('^', in.ExpandMarkup('~', ArgValue(in, 2)));
  std::vector<std::string>& settings = in.game.Settings;
  if (n < 0 || static_cast<size_t>(n) >= settings.size())
    return in.Trace(" <- fora da faixa v\xE1lida");
  // The game language was taken from its line at start-up: a later change of the line is not
  // the language.
  if (static_cast<size_t>(n) == SettingsLine::kGameLanguage) GameLanguageOf(in);
  in.Trace("," + text);
  settings[static_cast<size_t>(n)] = std::move(text);
}

}  // namespace

void RegisterMachineCommands(Dispatcher& d) {
  d.Register({"winver", {"winver", "winver="}, SystemVersion, "r"});
  d.Register({"instalfonte", {"instalfonte", "instalfont"}, InstallFont, "vf"});
  d.Register({"defini=", {"defini="}, DefineSetting, "vv"});
}

}  // namespace varneth
