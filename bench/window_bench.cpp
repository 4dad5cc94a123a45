// Typing a long text into the player's command line, as varneth-tool's --type does, through the
// real window offscreen: the cost must grow with the text, not with its square. (The line holds
// at most 32767 characters, as a line edit does; longer texts are cut there.)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/settings_lines.h"
#include "platform/headless_event_loop.h"
#include "platform/stderr_dialogs.h"
#include "player/widgets/player.h"

namespace varneth {
namespace {

// A game of its own in a temporary folder: a settings file that shows the command line, and an
// empty "start".
class TypingGame {
 public:
  TypingGame() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "varneth-bench-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    dir_ += "/";
    std::vector<std::string> lines(110);
    lines[SettingsLine::kRegisterCount] = "250";
    lines[SettingsLine::kWindowWidth] = "900";
    lines[SettingsLine::kWindowHeight] = "420";
    std::string settings;
    for (const std::string& line : lines) settings += line + "\r\n";
    Write("bench.ini", settings);
    Write("start.scp", "\r\n");
    for (const char* state : {"bench.rgs", "bench.obx", "bench.obz"}) Write(state, "");
    player_.Start(dir_, "bench");
    player_.LoadGameAndRun("start");
    loop_.Run(-1);
  }
  ~TypingGame() { std::filesystem::remove_all(dir_); }

  Player& player() { return player_; }

 private:
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ + name, std::ios::binary) << bytes;
  }

  std::string dir_;
  HeadlessEventLoop loop_;
  PosixShell shell_;
  StderrDialogs dialogs_;
  Player player_{Platform{loop_, shell_, dialogs_}};
};

void window_type_text(benchmark::State& state) {
  TypingGame game;
  const QString text(static_cast<qsizetype>(state.range(0)), QLatin1Char('a'));
  for (auto _ : state) {
    game.player().Keys().TypeText(text);
    state.PauseTiming();
    game.player().Main().Input()->clear();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(window_type_text)
    ->RangeMultiplier(2)
    ->Range(1000, 32000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varneth

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
