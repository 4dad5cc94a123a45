// Every command family of the system queries, and their start.
#include "system/system_commands.h"

#include "system/system_state.h"

namespace varneth {

void RegisterSystemCommands(Dispatcher& d) {
  RegisterDateCommands(d);
  RegisterLanguageCommands(d);
  RegisterMachineCommands(d);
}

void StartSystemQueries(Interpreter& in) { SystemOf(in); }

}  // namespace varneth
