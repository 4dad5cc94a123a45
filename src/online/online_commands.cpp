// Every command family of the online client.
#include "online/online_commands.h"

namespace varneth::online {

void RegisterOnlineCommands(Dispatcher& d) {
  RegisterServiceCommands(d);
  RegisterMultiplayerCommands(d);
  RegisterRemoteFileCommands(d);
}

}  // namespace varneth::online
