// Register access shared by every command: a number outside the list ends the run.
#pragma once

#include "engine/failure.h"
#include "engine/game_state.h"
#include "engine/text.h"

namespace varneth {

inline std::string& RegisterAt(GameState& game, int64_t i) {
  if (i < 0 || static_cast<size_t>(i) >= game.Registers.size())
    throw ScriptFailure("Registrador fora da lista: " + IntText(i));
  return game.Registers[static_cast<size_t>(i)];
}

}  // namespace varneth
