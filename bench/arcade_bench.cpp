// Speed of the arcade: nanoseconds per executed arcade line on a counting loop, and one game
// frame driven by arcade script lines.
#include <benchmark/benchmark.h>

#include "arcade/arcade.h"
#include "bench_game.h"
#include "engine/interpreter.h"
#include "graphics/bitmap.h"
#include "graphics/picture_codecs.h"
#include "platform/files.h"
#include "platform/game_sandbox.h"
#include "wiring/wiring.h"

namespace varneth {
namespace {

// The arcade's scripts stay inside the game folder, as the player keeps them.
class ArcadeBenchGame : public BenchGame {
 public:
  ArcadeBenchGame() { game.Sandbox = std::make_shared<const GameSandbox>(dir, DataFolder()); }
};

// A counting loop of four lines per turn: the label, "inc", the test and "goto" are the lines
// that run; ns per executed line is the time per iteration divided by the lines executed.
void arcade_counting_loop(benchmark::State& state) {
  ArcadeBenchGame g;
  const int64_t turns = 100000;
  g.WriteScript("count",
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
BENCHMARK(arcade_counting_loop)->Unit(benchmark::kMillisecond);

// One frame as a game's arcade script draws it: the background window, a tile map covering the
// whole 760 x 420 picture in 8 x 8 cells, 20 sprites with a collision test each, and "refresh",
// in a loop of the script as a game runs it.
void arcade_script_frame(benchmark::State& state) {
  constexpr int kFrames = 50;  // frames per run of the script
  ArcadeBenchGame g;
  Bitmap tiles(32, 8, 0xFF336699), hero(32, 16, 0xFFFFCC00), back(1024, 512, 0xFF204060);
  for (int32_t x = 0; x < 32; ++x) tiles.SetPixel(x, x % 8, 0xFFFF00FF);
  hero.SetPixel(0, 0, 0xFFFF00FF);
  g.Write("tiles.bmp", WriteBmp(tiles));
  g.Write("hero.bmp", WriteBmp(hero));
  g.Write("back.bmp", WriteBmp(back));
  std::string map;
  for (int row = 0; row < 53; ++row) {
    for (int column = 0; column < 95; ++column) map += (column + row) % 4 ? "02" : "03";
    map += "\r\n";
  }
  g.Write("map.tlm", map);
  std::string frame = "reg= 1,0\n:frame\nfundo back.bmp,0,0,760,420,8,4\ntilemap 0,0\n";
  for (int i = 0; i < 20; ++i) {
    const std::string x = std::to_string(30 * i), name = "s" + std::to_string(i);
    frame += "sprite " + name + "," + x + ",200\ncollsprite " + name + ",far,hit\n";
  }
  frame += ":hit\nrefresh\ninc 1\nifreg< 1," + std::to_string(kFrames) + ",frame";
  // "far" lies beyond the picture: no collision test jumps.
  std::string setup = "defplot 8,8\ntilemap map.tlm,tiles.bmp\nloadsprite far,hero.bmp,2,900,0\n";
  for (int i = 0; i < 20; ++i) setup += "loadsprite s" + std::to_string(i) + ",hero.bmp,2\n";
  g.WriteScript("setup", setup);
  g.WriteScript("frame", frame);
  Arcade& arcade = ArcadeOf(g.in);
  arcade.Open("setup", "()", "", "", "");
  for (auto _ : state) {
    arcade.Open("frame", "()", "", "", "");
    benchmark::DoNotOptimize(arcade.state.tela.Pixel(0, 0));
  }
  state.counters["time/frame"] =
      benchmark::Counter(static_cast<double>(kFrames) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(arcade_script_frame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varneth

BENCHMARK_MAIN();
