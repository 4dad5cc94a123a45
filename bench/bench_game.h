// What the headless benchmarks start from: a game wired as the player wires it, in a temporary
// folder of its own that goes away with it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/interpreter.h"
#include "platform/headless_event_loop.h"
#include "platform/stderr_dialogs.h"
#include "wiring/wiring.h"

namespace varneth {

class BenchGame {
 public:
  BenchGame() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "varneth-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder for the game");
    dir = pattern + "/";
    game.ProgramDir = game.GameDir = game.PictureDir = dir;
    game.GameName = "bench";
    game.Settings.assign(110, std::string());
  }
  ~BenchGame() { std::filesystem::remove_all(dir); }
  BenchGame(const BenchGame&) = delete;
  BenchGame& operator=(const BenchGame&) = delete;

  // A file of the game, by its whole name.
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir + name, std::ios::binary) << bytes;
  }
  // A script, by its name without ".scp".
  void WriteScript(const std::string& name, const std::string& text) { Write(name + ".scp", text); }
  // Executes one line as a script would.
  void Execute(const std::string& line) {
    in.RestOfLine = line;
    in.ExecuteLine();
  }

  std::string dir;
  HeadlessEventLoop loop;
  PosixShell shell;
  StderrDialogs dialogs;
  WiredGame wired{{loop, shell, dialogs}};
  GameState& game = wired.state;
  Interpreter& in = wired.interpreter;
};

}  // namespace varneth
