// The command dictionary: typed phrases mapped to the scripts they run.
#include "engine/dictionary.h"

#include "engine/script_files.h"
#include "engine/text.h"

namespace varneth {

std::string DictionaryLookup(const GameState& game, std::string_view phrase) {
  Lines lines;
  // The dictionary file is read again on each call, so edits to it take effect at the next lookup.
  LoadScriptLines(game, game.CommandDictionary, lines);
  for (const std::string& line : lines) {
    size_t bar = line.find('|');
    if (bar == std::string::npos) continue;
    // Only the dictionary side is trimmed; `phrase` is compared as given, so " abrir porta |x"
    // matches "abrir porta" and gives "x".
    if (Trim(std::string_view(line).substr(0, bar)) == phrase)
      return std::string(Trim(std::string_view(line).substr(bar + 1)));
  }
  return {};
}

std::string DictionarySuggestions(const GameState& game, std::string_view first,
                                  std::string_view second) {
  // An empty first word would be contained in every phrase, so it offers nothing.
  if (first.empty()) return {};
  Lines lines;
  LoadScriptLines(game, game.CommandDictionary, lines);
  std::string out;
  int count = 0;
  for (const std::string& line : lines) {
    if (count == 12) break;
    // With no bar, find gives npos and the whole line counts as the phrase.
    std::string_view phrase = std::string_view(line).substr(0, line.find('|'));
    if (phrase.empty() || phrase[0] == '/') continue;
    if (!Contains(phrase, first) || (!second.empty() && !Contains(phrase, second))) continue;
    out += phrase;
    out += "\r\n";
    ++count;
  }
  return out;
}

}  // namespace varneth
