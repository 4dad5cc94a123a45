// The commands of the world model, added to the interpreter's keyword table.
#pragma once

#include "engine/dispatcher.h"

namespace varneth {

// Objects and locations together; the two halves are also available on their own.
void RegisterWorldCommands(Dispatcher& dispatcher);
void RegisterObjectCommands(Dispatcher& dispatcher);
void RegisterLocationCommands(Dispatcher& dispatcher);

}  // namespace varneth
