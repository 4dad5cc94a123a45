// The commands of the online client, added to the interpreter's keyword table, and what the
// program does with the service when it ends.
#pragma once

#include <cstddef>

#include "engine/dispatcher.h"
#include "engine/interpreter.h"

namespace varneth::online {

// Every family below.
void RegisterOnlineCommands(Dispatcher& d);
// Connectivity, "getdata", "gettxt" and the notes.
void RegisterServiceCommands(Dispatcher& d);
// The multiplayer group: players, positions, registers, objects, the group's date and time.
void RegisterMultiplayerCommands(Dispatcher& d);
// "download": the download page.
void RegisterRemoteFileCommands(Dispatcher& d);

// Sends object `index`'s record to the group, when multiplayer is on.
void PublishObject(Interpreter& in, size_t index);

// Leaves the group when the program ends while the player is in one. Never throws: a service
// that fails or does not answer must not keep the settings and the state from being saved.
void LeaveGroupAtExit(Interpreter& in) noexcept;

}  // namespace varneth::online
