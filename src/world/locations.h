// Locations and exits: the direction words and the move along an exit.
#pragma once

#include <optional>
#include <string_view>

#include "engine/game_state.h"
#include "engine/interpreter.h"

namespace varneth {

// The exit that a direction word ("norte" ... "sair") names; none for any other word.
std::optional<ExitIndex> ExitOfWord(std::string_view direction);

// The move along an exit (the arrow keys): a fresh run of the exit's script from its first
// line. An empty exit does nothing.
void RunExit(Interpreter& in, ExitIndex exit);

}  // namespace varneth
