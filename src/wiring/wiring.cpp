// A running game, put together the same way for every front-end: the player, the tool, the tests
// and the benchmarks.
#include "wiring/wiring.h"

#include "arcade/arcade.h"
#include "effects/effects.h"
#include "effects/visor.h"
#include "online/chat_window.h"
#include "online/client.h"
#include "online/curl_transport.h"
#include "online/online_commands.h"
#include "online/remote_files.h"
#include "present/present_commands.h"
#include "present/screen/layout.h"
#include "present/screen/run_steps.h"
#include "shell/game_loader.h"
#include "shell/shell_commands.h"
#include "sound/sound.h"
#include "system/system_commands.h"
#include "windows/floating.h"
#include "windows/monitor.h"
#include "windows/screen_backdrop.h"
#include "world/world_commands.h"

namespace varneth {

void RegisterAllCommands(Dispatcher& dispatcher) {
  RegisterShellCommands(dispatcher);
  RegisterWorldCommands(dispatcher);
  RegisterPresentCommands(dispatcher);
  RegisterSoundCommands(dispatcher);
  RegisterMonitorCommands(dispatcher);
  RegisterFloatingCommands(dispatcher);
  RegisterScreenBackdropCommands(dispatcher);
  RegisterEffectsCommands(dispatcher);
  RegisterVisorCommands(dispatcher);
  RegisterSystemCommands(dispatcher);
  RegisterArcadeCommands(dispatcher);
  RegisterChatCommands(dispatcher);
  online::RegisterOnlineCommands(dispatcher);
}

void RegisterAllRunSteps(Interpreter& in) {
  // The screens take the buffers before the state is saved, as a player sees the run's result
  // while its files are written.
  RegisterPresentRunSteps(in);
  RegisterFloatingRunSteps(in);
  RegisterScreenBackdropRunSteps(in);
  RegisterShellRunSteps(in.steps);
  RegisterEffectsRunSteps(in);
}

void WireGame(Interpreter& in) {
  RegisterAllCommands(in.Commands());
  RegisterAllRunSteps(in);
  InstallMonitorObjectGrid(in);
  InstallFloatingChatHost(in);
  InstallVisor(in);
  StartSystemQueries(in);
  // The chat window has its own client, apart from the main window's, with the same cookies: the
  // chat's requests act for the member whose secret a join set on the main client.
  const auto cookies = online::MakeCookieShare();
  online::SetTransport(in, online::MakeLazyCurlTransport(cookies));
  InstallChat(in, online::MakeLazyCurlTransport(cookies));
}

void LoadGameHeadless(WiredGame& game, const std::string& programDir,
                      const std::string& exeBaseName) {
  Interpreter& in = game.interpreter;
  StartProgram(game.state, programDir, exeBaseName);
  online::StartRemoteFiles(in);
  LoadGame(in, game.state.GameName);
  ApplyLayout(in);
  in.RunGuarded([&] { SetDisplayModel(in, game.state.DisplayModelText()); });
}

std::vector<std::string> ShutdownRunningGame(Interpreter& in, const WindowGeometry& window) {
  // Leaving hands the group's objects back, so it comes before the state is written; it never
  // throws, so a silent service cannot keep the settings and the state from being saved.
  if (in.game.GameLoaded) online::LeaveGroupAtExit(in);
  return ShutdownGame(in.game, window);
}

WiredGame::WiredGame(Platform platform) : platform(platform), interpreter(state, this->platform) {
  WireGame(interpreter);
}

}  // namespace varneth
