// Every command family of the player, for the front-ends that run games.
#pragma once

#include "engine/dispatcher.h"

namespace varneth {

// Adds the commands of the shell, the world model, the presentation and sound to the table that
// already holds the engine's own.
void RegisterAllCommands(Dispatcher& dispatcher);

}  // namespace varneth
