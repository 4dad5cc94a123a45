// The authors' lint over a generated game of 500 scripts of 80 lines each: labels and jumps,
// calls between scripts, text blocks and gathered texts, pictures and sounds, an arcade script
// and a few faults.
#include <benchmark/benchmark.h>

#include <string>

#include "arcade/arcade_table.h"
#include "bench_game.h"
#include "tools/lint.h"

namespace varneth {
namespace {

constexpr int kScripts = 500;

std::string ScriptText(int n) {
  const std::string next = "cena" + std::to_string((n + 1) % kScripts);
  std::string text = "; Cena " + std::to_string(n) + "\r\n";
  for (int block = 0; block < 8; ++block) {
    const std::string label = "parte" + std::to_string(block);
    text += ":" + label + "\r\n";
    text += "ifreg= 5," + std::to_string(block) + "," + label + "\r\n";
    text += "'Um texto de duas linhas\r\n que termina aqui.'\r\n";
    text += "regtxt= 7,'Um texto reunido\r\ncom mais uma linha'\r\n";
    text += "tela= praia.png," + next + "\r\n";
    text += "playsnd sino.wav\r\n";
    text += "if= 5,1,goto," + label + "\r\n";
    text += block == 7 ? "fimm\r\n" : "reg= 9,ol\xE1\r\n";
  }
  text += "script " + next + "\r\nfim\r\n";
  return text;
}

void BM_LintGame(benchmark::State& state) {
  BenchGame game;
  for (int n = 0; n < kScripts; ++n) game.Write("cena" + std::to_string(n) + ".scp", ScriptText(n));
  game.Write("start.scp", "zonplay= corrida\r\nscript cena0\r\n");
  game.Write("corrida.scp", "plotxy 1,2\r\nfim\r\n");
  game.Write("praia.png", "");
  game.Write("sino.wav", "");
  const LintKeywords main = KeywordsOf(game.in.Commands());
  ArcadeTable table;
  RegisterAllArcadeCommands(table);
  const LintKeywords arcade = KeywordsOf(table);
  size_t findings = 0;
  for (auto _ : state) {
    findings = LintGame(game.dir, {}, main, arcade).size();
    benchmark::DoNotOptimize(findings);
  }
  state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_LintGame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varneth

BENCHMARK_MAIN();
