// libFuzzer target: the command dictionary. The input's first line is the typed command; the
// rest is the dictionary file, read once plain (".scp") and once scrambled (".scx").
#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/dictionary.h"
#include "engine/settings_lines.h"
#include "engine/text.h"
#include "fuzz_game.h"
#include "present/input/input.h"

namespace {

using namespace varneth;

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = MakeFuzzFolder("varneth-dictionary-fuzz");
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t end = input.find('\n');
  std::string_view typed = input.substr(0, end);
  std::string_view file =
      end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
  WriteFile(dir + "comandos.scp", file);
  WriteFile(dir + "comandos.scx", file);

  GameState game;
  game.GameDir = game.ProgramDir = dir;
  game.Settings.assign(110, std::string());
  game.CommandDictionary = "comandos";
  // As the input line does: the command in capitals, and its words.
  const std::string command = UpperCaseCommand(Trim(typed));
  const std::array<std::string, 4> words = SplitTypedWords(command);
  for (bool scrambled : {false, true}) {
    game.Settings[SettingsLine::kScrambledMode] = scrambled ? "x" : "";
    std::string script = DictionaryLookup(game, command);
    if (Trim(script) != script) __builtin_trap();
    std::string suggestions = DictionarySuggestions(game, words[0], words[1]);
    if (scrambled) continue;
    // Plain lines hold no line ends, so each suggestion is one CR LF line.
    size_t lines = 0;
    for (size_t at = suggestions.find("\r\n"); at != std::string::npos;
         at = suggestions.find("\r\n", at + 2)) {
      ++lines;
    }
    if (lines > 12 || (!suggestions.empty() && !suggestions.ends_with("\r\n"))) __builtin_trap();
  }
  return 0;
}
