// The system queries: date-time marks, the game language, the system's version, fonts and
// settings lines in memory.
#pragma once

#include "engine/dispatcher.h"
#include "engine/interpreter.h"

namespace varneth {

void RegisterSystemCommands(Dispatcher& d);
// Its families, one file each.
void RegisterDateCommands(Dispatcher& d);
void RegisterLanguageCommands(Dispatcher& d);
void RegisterMachineCommands(Dispatcher& d);
// The marks take the moment the program starts; call once the platform is in place.
void StartSystemQueries(Interpreter& in);

}  // namespace varneth
