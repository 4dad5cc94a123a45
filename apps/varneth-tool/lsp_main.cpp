// "varneth-tool lsp": the keyword tables filled as the player fills them, and the server on
// standard input and output.
#include "lsp_main.h"

#include <iostream>

#include "arcade/arcade_table.h"
#include "engine/interpreter.h"
#include "platform/headless_event_loop.h"
#include "platform/shell.h"
#include "platform/stderr_dialogs.h"
#include "tools/lsp/server.h"
#include "wiring/wiring.h"

int RunLanguageServer() {
  using namespace varneth;
  HeadlessEventLoop loop;
  PosixShell shell;
  StderrDialogs dialogs;
  WiredGame wired({loop, shell, dialogs});
  ArcadeTable arcade;
  RegisterAllArcadeCommands(arcade);
  const lsp::LanguageTables tables = lsp::TablesOf(wired.interpreter.Commands(), arcade);
  lsp::LanguageServer server(tables);
  std::ios::sync_with_stdio(false);
  return lsp::Serve(std::cin, std::cout, server);
}
