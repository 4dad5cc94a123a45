// Speed of the object table on a game of 10,000 objects: lookups by id, by place, and "tiratudo".
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/interpreter.h"
#include "platform/headless_event_loop.h"
#include "platform/stderr_dialogs.h"
#include "wiring/wiring.h"
#include "world/objects.h"

namespace varneth {
namespace {

constexpr int kObjects = 10'000;
constexpr int kPlaces = 100;  // 100 objects at each place

std::string Numbered(const char* prefix, int n, int digits) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s%0*d", prefix, digits, n);
  return buffer;
}

// A game whose objects "obj00000" ... "obj09999" are spread over "lugar00" ... "lugar99", or all
// at one place.
class WorldGame {
 public:
  explicit WorldGame(bool onePlace = false) {
    game.Settings.assign(110, std::string());
    for (int i = 0; i < kObjects; ++i) {
      std::string id = Numbered("obj", i, 5);
      game.Objs.push_back(id);
      std::string place = onePlace ? "sala" : Numbered("lugar", i % kPlaces, 2);
      for (const std::string& line : {id, std::string("nome"), "um objeto " + id, place,
                                      std::string(), std::string(), std::string(), std::string()})
        game.ObjectRecords.push_back(line);
    }
    RebuildObjectIndex(game);
  }

  // Executes one line as a script would.
  void Execute(const std::string& line) {
    in.RestOfLine = line;
    in.ExecuteLine();
  }

  HeadlessEventLoop loop;
  PosixShell shell;
  StderrDialogs dialogs;
  WiredGame wired{{loop, shell, dialogs}};
  GameState& game = wired.state;
  Interpreter& in = wired.interpreter;
};

void world_find_object(benchmark::State& state) {
  WorldGame g;
  std::vector<std::string> ids(g.game.Objs.begin(), g.game.Objs.end());
  size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FindObject(g.game, ids[k]));
    k = (k + 7919) % ids.size();
  }
}

void world_find_missing_object(benchmark::State& state) {
  WorldGame g;
  for (auto _ : state) benchmark::DoNotOptimize(FindObject(g.game, "nenhum"));
}

// For comparison: the first-match scan that the index replaces.
void world_find_object_by_scan(benchmark::State& state) {
  WorldGame g;
  std::vector<std::string> ids(g.game.Objs.begin(), g.game.Objs.end());
  size_t k = 0;
  for (auto _ : state) {
    const std::string& id = ids[k];
    size_t found = 0;
    while (g.game.ObjectRecords[found * 8] != id) ++found;
    benchmark::DoNotOptimize(found);
    k = (k + 7919) % ids.size();
  }
}

void world_objects_at(benchmark::State& state) {
  WorldGame g;
  for (auto _ : state) benchmark::DoNotOptimize(ObjectsAt(g.game, "lugar42"));
}

// One iteration moves the 100 objects of a place to the player and back: two "tiratudo" lines.
void world_tiratudo_100(benchmark::State& state) {
  WorldGame g;
  for (auto _ : state) {
    g.Execute("tiratudo lugar42,jog");
    g.Execute("tiratudo jog,lugar42");
  }
}

// The same with all 10,000 objects at one place.
void world_tiratudo_10000(benchmark::State& state) {
  WorldGame g(true);
  for (auto _ : state) {
    g.Execute("tiratudo sala,jog");
    g.Execute("tiratudo jog,sala");
  }
}

// Rebuilding the index, as loading the game and "reset" of objects do.
void world_rebuild_index(benchmark::State& state) {
  WorldGame g;
  for (auto _ : state) RebuildObjectIndex(g.game);
}

BENCHMARK(world_find_object);
BENCHMARK(world_find_missing_object);
BENCHMARK(world_find_object_by_scan)->Unit(benchmark::kMicrosecond);
BENCHMARK(world_objects_at)->Unit(benchmark::kMicrosecond);
BENCHMARK(world_tiratudo_100)->Unit(benchmark::kMicrosecond);
BENCHMARK(world_tiratudo_10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(world_rebuild_index)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varneth

BENCHMARK_MAIN();
