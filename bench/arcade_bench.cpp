// Speed of the arcade: nanoseconds per executed arcade line on a counting loop.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "arcade/arcade.h"
#include "engine/interpreter.h"
#include "platform/files.h"
#include "platform/headless_event_loop.h"
#include "platform/stderr_dialogs.h"
#include "wiring/wiring.h"

namespace varneth {
namespace {

class ArcadeBenchGame {
 public:
  ArcadeBenchGame() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "varneth-arcade-bench-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    dir_ += "/";
    game.GameDir = dir_;
    game.GameName = "bench";
    game.Settings.assign(110, std::string());
    SetGameFolder(dir_);
  }
  ~ArcadeBenchGame() { std::filesystem::remove_all(dir_); }

  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ + name + ".scp", std::ios::binary) << text;
  }

  HeadlessEventLoop loop;
  PosixShell shell;
  StderrDialogs dialogs;
  WiredGame wired{{loop, shell, dialogs}};
  GameState& game = wired.state;
  Interpreter& in = wired.interpreter;

 private:
  std::string dir_;
};

// A counting loop of four lines per turn: the label, "inc", the test and "goto" are the lines
// that run; ns per executed line is the time per iteration divided by the lines executed.
void BM_ArcadeCountingLoop(benchmark::State& state) {
  ArcadeBenchGame g;
  const int64_t turns = 100000;
  g.Write("count",
          "reg= 1,0\n:loop\ninc 1\nifreg< 1," + std::to_string(turns) + ",loop\nreg= 2,done");
  Arcade& arcade = ArcadeOf(g.in);
  for (auto _ : state) {
    arcade.Open("count", "()", "", "", "");
    benchmark::DoNotOptimize(g.game.Registers[1]);
  }
  // Per turn: "inc" and "ifreg<" execute; the label runs inside the jump's step.
  const int64_t lines = turns * 2 + 2;
  state.counters["ns/line"] =
      benchmark::Counter(static_cast<double>(lines) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ArcadeCountingLoop)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varneth

BENCHMARK_MAIN();
