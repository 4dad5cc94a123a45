// Speed of the interpreter loop: executed lines per second, with and without a trace sink.
#include <benchmark/benchmark.h>

#include "bench_game.h"
#include "engine/interpreter.h"
#include "wiring/wiring.h"

namespace varneth {
namespace {

constexpr int kCount = 1'000'000;

// A register counts to a million; each round runs "inc" and "ifreg<", which jumps back.
void RunCountingLoop(benchmark::State& state, bool traced) {
  BenchGame g;
  g.WriteScript("loop",
                "reg= 1,0\n:volta\ninc 1\nifreg< 1," + std::to_string(kCount) + ",volta\nfim\n");
  if (traced)
    g.in.SetTraceSink([](std::string_view line) { benchmark::DoNotOptimize(line.data()); });
  for (auto _ : state) g.in.RunScript("loop", -1);
  state.counters["ns_per_line"] = benchmark::Counter(
      2.0 * kCount * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void engine_loop(benchmark::State& state) { RunCountingLoop(state, false); }
void engine_loop_traced(benchmark::State& state) { RunCountingLoop(state, true); }

// Many labels, named registers and text comparisons: the lookups a real game leans on.
void engine_lookups(benchmark::State& state) {
  BenchGame g;
  std::string script;
  for (int i = 0; i < 200; ++i)
    script += "defreg " + std::to_string(i) + ",nome" + std::to_string(i) + "\n";
  script += "reg= $nome150,0\n";
  for (int i = 0; i < 200; ++i) {
    script += ":rotulo" + std::to_string(i) + "\n";
    script += "if= $nome" + std::to_string(i % 200) + ",x,reg=,$nome7,y\n";
  }
  script += ":fim\ninc $nome150\nifreg< $nome150,2000,rotulo100\nfim\n";
  g.WriteScript("lookups", script);
  g.game.GameName = "bench";
  g.in.RunScript("lookups", -1);  // names the registers once; the loop below measures the rest
  int64_t lines = 0;
  for (auto _ : state) {
    g.in.RunScript("lookups", -1);
    lines += 200 + 2000LL * (2 + 100 * 2) + 3;
  }
  state.counters["ns_per_line"] = benchmark::Counter(
      static_cast<double>(lines), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(engine_loop)->Unit(benchmark::kMillisecond);
BENCHMARK(engine_loop_traced)->Unit(benchmark::kMillisecond);
BENCHMARK(engine_lookups)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varneth

BENCHMARK_MAIN();
