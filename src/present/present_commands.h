// The presentation's commands, added to the interpreter's keyword table.
#pragma once

#include "engine/dispatcher.h"

namespace varneth {

// Every command below.
void RegisterPresentCommands(Dispatcher& dispatcher);

void RegisterLayoutCommands(Dispatcher& dispatcher);
void RegisterPictureCommands(Dispatcher& dispatcher);
void RegisterClickAreaCommands(Dispatcher& dispatcher);
void RegisterPanelCommands(Dispatcher& dispatcher);
void RegisterObjectDisplayCommands(Dispatcher& dispatcher);
void RegisterFreeDisplayCommands(Dispatcher& dispatcher);
void RegisterMapCommands(Dispatcher& dispatcher);

}  // namespace varneth
