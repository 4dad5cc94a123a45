// Every command family of the player, for the front-ends that run games.
#include "all_commands.h"

#include "present/present_commands.h"
#include "shell/shell_commands.h"
#include "sound/sound.h"
#include "windows/monitor.h"
#include "world/world_commands.h"

namespace varneth {

void RegisterAllCommands(Dispatcher& dispatcher) {
  RegisterShellCommands(dispatcher);
  RegisterWorldCommands(dispatcher);
  RegisterPresentCommands(dispatcher);
  RegisterSoundCommands(dispatcher);
  RegisterMonitorCommands(dispatcher);
}

}  // namespace varneth
