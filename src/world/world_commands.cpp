// The commands of the world model, added to the interpreter's keyword table.
#include "world/world_commands.h"

namespace varneth {

void RegisterWorldCommands(Dispatcher& d) {
  RegisterObjectCommands(d);
  RegisterLocationCommands(d);
}

}  // namespace varneth
