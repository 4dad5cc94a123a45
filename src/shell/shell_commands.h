// The commands of the game shell, added to the interpreter's keyword table.
#pragma once

#include "engine/dispatcher.h"

namespace varneth {

void RegisterShellCommands(Dispatcher& dispatcher);

}  // namespace varneth
