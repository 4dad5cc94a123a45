// The commands of the game shell, added to the interpreter's keyword table, and its run steps.
#pragma once

#include "engine/dispatcher.h"
#include "engine/run_steps.h"

namespace varneth {

void RegisterShellCommands(Dispatcher& dispatcher);
// Every run ends by saving the registers and the objects.
void RegisterShellRunSteps(RunSteps& steps);

}  // namespace varneth
