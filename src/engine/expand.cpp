// Argument expansions: register names, markup characters and script-name placeholders; and the
// integers that commands demand.
#include "engine/commands.h"
#include "engine/failure.h"
#include "engine/interpreter.h"
#include "engine/text.h"

namespace varneth {
namespace {

constexpr char kSection = '\xA7';

// The entry of RegisterNames that `text` ("$" + name) designates, or -1.
int32_t FindRegisterName(const GameState& game, std::string_view name) {
  size_t last = std::min(game.RegisterNames.size(), static_cast<size_t>(game.RegisterCount) + 1);
  for (size_t i = 0; i < last; ++i)
    if (game.RegisterNames[i] == name) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace

std::string Interpreter::ExpandRegNumber(std::string_view text) const {
  if (!StartsWith(text, "$")) return std::string(text);
  std::string_view name = Trim(text.substr(1));
  int32_t i = FindRegisterName(game, name);
  return i < 0 ? std::string(name) : IntText(i);
}

std::string Interpreter::ExpandRegValue(std::string_view text) const {
  if (!StartsWith(text, "$")) return std::string(text);
  std::string_view name = Trim(text.substr(1));
  int32_t i = FindRegisterName(game, name);
  if (i < 0 || static_cast<size_t>(i) >= game.Registers.size()) return std::string(name);
  return game.Registers[static_cast<size_t>(i)];
}

std::string Interpreter::ExpandMarkup(char marker, std::string_view text) const {
  std::string_view replacement;
  DisplayModel model = game.Model();
  switch (marker) {
    case kSection:
      if (model == DisplayModel::kTypedText || model == DisplayModel::kPictureScreen)
        replacement = "\r\n";
      else if (model == DisplayModel::kHtmlPage)
        replacement = "<br>";
      else
        return std::string(text);
      break;
    case '~':
      replacement = model == DisplayModel::kHtmlPage ? "&nbsp;" : " ";
      break;
    case '^':
      replacement = ",";
      break;
    default:
      return std::string(text);
  }
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == marker)
      out += replacement;
    else
      out += c;
  }
  return out;
}

std::string Interpreter::ExpandAllMarkup(std::string_view text) const {
  std::string out(text);
  for (char marker : {kSection, '~', '^'})
    if (out.find(marker) != std::string::npos) out = ExpandMarkup(marker, out);
  return out;
}

std::string Interpreter::ResolveScriptName(std::string_view name) const {
  static constexpr std::string_view kExitNames[kExitCount] = {
      "@norte", "@sul", "@leste", "@oeste", "@subir", "@descer", "@entrar", "@sair"};
  if (!StartsWith(name, "@") && name != "xvlt") return std::string(name);
  const std::string* replacement = nullptr;
  for (int i = 0; i < kExitCount; ++i)
    if (name == kExitNames[i]) replacement = &game.Exits[i];
  if (name == "@pos") replacement = &game.CurrentLocation;
  if (name == "@obj") replacement = &game.CurrentObject;
  if (name == "xvlt" || name == "@xvlt") replacement = &game.ReturnScript;
  if (!replacement || replacement->empty()) return std::string(name);
  return *replacement;
}

int32_t StrictInt(const std::string& text, NotAnInteger message) {
  int32_t value;
  if (ParseInt(text, value)) return value;
  if (message == NotAnInteger::kInvalidInteger)
    throw ScriptFailure("N\xFAmero inteiro inv\xE1lido: \"" + text + "\"");
  throw ScriptFailure("'" + text + "' n\xE3o \xE9 um n\xFAmero v\xE1lido");
}

}  // namespace varneth
