// The language server: the diagnostics that follow a change to a script of 2,000 lines (target:
// under 20 ms), in a game of 40 further scripts, pictures and sounds.
#include <benchmark/benchmark.h>

#include <string>

#include "arcade/arcade_table.h"
#include "bench_game.h"
#include "tools/lsp/server.h"

namespace varneth {
namespace {

// 2,000 lines: labels, jumps, text blocks, pictures, sounds, named registers and calls.
std::string LongScript(int edit) {
  // One header line, then 200 parts of 10 lines each (label, jump, a two-line text, picture,
  // sound, register, conditional jump, call, message), giving 2,001 lines.
  std::string text = "; Uma cena longa, com acentua\xE7\xE3o\r\n";
  for (int part = 0; part < 200; ++part) {
    const std::string label = "parte" + std::to_string(part);
    text += ":" + label + "\r\n";
    text += "ifreg= 5," + std::to_string(part) + "," + label + "\r\n";
    text += "'Um texto de duas linhas\r\n que termina aqui.'\r\n";
    // part % 40 names only cena0 to cena39, the scripts the benchmark writes, so these calls point
    // at existing files.
    text += "tela= praia.png,cena" + std::to_string(part % 40) + "\r\n";
    text += "playsnd sino.wav\r\n";
    // `edit` changes only these values, so each version differs from the previous one while
    // keeping the same structure and diagnostics.
    text += "reg= $pontos," + std::to_string(part + edit) + "\r\n";
    text += "if= 5,1,goto," + label + "\r\n";
    text += "gosub :" + label + "\r\n";
    text += part == 199 ? "fim\r\n" : "msg= Ol\xE1, mundo\r\n";
  }
  return text;
}

// A request without "id", which JSON-RPC treats as a notification expecting no response.
lsp::Json Message(const std::string& method, lsp::Json params) {
  return lsp::Json::Object({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

void BM_DiagnosticsAfterChange(benchmark::State& state) {
  BenchGame game;
  for (int n = 0; n < 40; ++n)
    game.Write("cena" + std::to_string(n) + ".scp", "tela= praia.png\r\nfim\r\n");
  game.Write("jogo.ini", std::string(20, '\n'));
  // "pontos" on the sixth line is the name the long script uses as $pontos.
  game.Write("jogo.nrg", "\r\n\r\n\r\n\r\n\r\npontos\r\n");
  game.Write("praia.png", "");
  game.Write("sino.wav", "");
  game.Write("longa.scp", LongScript(0));
  ArcadeTable arcade;
  RegisterAllArcadeCommands(arcade);
  // The command tables are built once, outside the timed loop.
  const lsp::LanguageTables tables = lsp::TablesOf(game.in.Commands(), arcade);
  lsp::LanguageServer server(tables);
  std::vector<lsp::Json> out;
  // The server gets "initialize" before any document notification, as the protocol requires.
  server.Handle(lsp::Json::Object({{"jsonrpc", "2.0"},
                                   {"id", 1},
                                   {"method", "initialize"},
                                   {"params", lsp::Json::Object()}}),
                out);
  const std::string uri = lsp::UriOfPath(game.dir + "longa.scp");
  server.Handle(
      Message("textDocument/didOpen",
              lsp::Json::Object({{"textDocument", lsp::Json::Object({{"uri", uri},
                                                                     {"languageId", "varneth"},
                                                                     {"version", 1},
                                                                     {"text", LongScript(0)}})}})),
      out);
  // The editor's text arrives as UTF-8: the conversion is part of what is measured.
  std::vector<lsp::Json> changes;
  // The eight changes, versions 2 to 9, are built before timing, so the loop measures only their
  // handling, each one replacing the whole text.
  for (int edit = 1; edit <= 8; ++edit) {
    changes.push_back(
        Message("textDocument/didChange",
                lsp::Json::Object(
                    {{"textDocument", lsp::Json::Object({{"uri", uri}, {"version", edit + 1}})},
                     {"contentChanges",
                      lsp::Json::Array().Push(lsp::Json::Object({{"text", LongScript(edit)}}))}})));
  }
  size_t diagnostics = 0;
  int edit = 0;
  for (auto _ : state) {
    out.clear();
    // Cycles through the eight changes; `out` was cleared just before, so it holds only what this
    // change produced.
    server.Handle(changes[edit++ % changes.size()], out);
    // Takes the last outgoing message as the diagnostics notification and counts its items.
    diagnostics = out.back()["params"]["diagnostics"].Items().size();
    benchmark::DoNotOptimize(diagnostics);
  }
  // Reports the count from the final iteration.
  state.counters["diagnostics"] = static_cast<double>(diagnostics);
}
BENCHMARK(BM_DiagnosticsAfterChange)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varneth

BENCHMARK_MAIN();
