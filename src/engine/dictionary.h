// The command dictionary: typed phrases mapped to the scripts they run.
#pragma once

#include <string>
#include <string_view>

#include "engine/game_state.h"

namespace varneth {

// The script of the first dictionary line whose trimmed phrase equals `phrase`, or empty.
std::string DictionaryLookup(const GameState& game, std::string_view phrase);
// Up to 12 phrases, each followed by CR LF, that contain the first word (and the second when
// given); comment phrases starting with "/" are never offered.
std::string DictionarySuggestions(const GameState& game, std::string_view first,
                                  std::string_view second);

}  // namespace varneth
