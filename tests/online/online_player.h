// One player of the end-to-end tests: a game wired as the player's, on the headless platform,
// with the real libcurl client pointed at a service root, in a folder of its own.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/settings_lines.h"
#include "online/chat_window.h"
#include "online/client.h"
#include "online/online_state.h"
#include "platform/files.h"
#include "platform/game_sandbox.h"
#include "support/game_fixture.h"
#include "wiring/wiring.h"

namespace varneth::online::testing {

class OnlinePlayer {
 public:
  // `dir` ends in "/" and lies inside the test's game folder.
  OnlinePlayer(const std::string& dir, const std::string& serviceRoot) : dir(dir) {
    std::filesystem::create_directories(dir);
    game.ProgramDir = game.GameDir = game.PictureDir = dir;
    game.Sandbox = std::make_shared<const GameSandbox>(dir, DataFolder());
    game.GameName = "jogo";
    game.Settings.assign(110, std::string());
    game.Settings[SettingsLine::kRegisterCount] = "250";
    game.MachineCode = "123456-571";
    SetServiceRoot(in, serviceRoot);
    ClientOf(in).isOnline = [] { return true; };
    in.SetTraceSink([this](std::string_view line) { trace.emplace_back(line); });
  }

  // Writes a script; "\n" becomes CR LF.
  void WriteScript(const std::string& name, const std::string& text) const {
    std::string bytes;
    for (char c : text) {
      if (c == '\n') bytes += '\r';
      bytes += c;
    }
    std::ofstream(dir + name + ".scp", std::ios::binary) << bytes;
  }
  // A fresh run of `name`; its whole trace.
  std::vector<std::string> Run(const std::string& name) {
    trace.clear();
    in.RunScript(name, -1);
    std::vector<std::string> out;
    out.swap(trace);
    return out;
  }
  // Runs `text` as the script "r"; its trace after the four lines that announce it.
  std::vector<std::string> RunText(const std::string& text) {
    WriteScript("r", text);
    std::vector<std::string> lines = Run("r");
    if (lines.size() >= 4) lines.erase(lines.begin(), lines.begin() + 4);
    return lines;
  }

  std::string& R(size_t i) { return game.Registers[i]; }
  OnlineState& Online() { return OnlineOf(in); }
  Chat& TheChat() { return *ChatOf(in).chat; }

  std::string dir;
  HeadlessEventLoop loop;
  varneth::testing::RecordingShell shell;
  varneth::testing::RecordingDialogs dialogs;
  WiredGame wired{Platform{loop, shell, dialogs}};
  GameState& game = wired.state;
  Interpreter& in = wired.interpreter;
  std::vector<std::string> trace;
};

}  // namespace varneth::online::testing
