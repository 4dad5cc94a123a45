// The screen effects at the size of a typical picture screen (596 x 271): the grey filter and the
// negative on the whole screen, and one rain tick with a mask, as the rain timer runs it every
// 40 ms. Each must stay well under a millisecond, so that effects never hold up the window.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench_game.h"
#include "effects/effects_state.h"
#include "engine/interpreter.h"
#include "graphics/picture_codecs.h"
#include "graphics/pixel_effects.h"
#include "platform/shell.h"
#include "present/screen/display.h"
#include "present/screen/layout.h"
#include "wiring/wiring.h"

namespace varneth {
namespace {

constexpr int32_t kWidth = 596, kHeight = 271;

// A screen of varied colours, so that the filters' tables see every kind of pixel.
Bitmap Scene() {
  Bitmap scene(kWidth, kHeight);
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) scene.SetPixel(x, y, Rgb(x, y, x ^ y));
  return scene;
}

void effects_grey_filter(benchmark::State& state) {
  Bitmap screen = Scene();
  for (auto _ : state) {
    ApplyColorFilter(screen, 0, 10, {0, 0, 0, 0});
    benchmark::DoNotOptimize(screen.Data());
  }
}
BENCHMARK(effects_grey_filter)->Unit(benchmark::kMicrosecond);

void effects_negative(benchmark::State& state) {
  Bitmap screen = Scene();
  for (auto _ : state) {
    ApplyNegative(screen, {0, 0, 0, 0});
    benchmark::DoNotOptimize(screen.Data());
  }
}
BENCHMARK(effects_negative)->Unit(benchmark::kMicrosecond);

class RainGame : public BenchGame {
 public:
  RainGame() {
    game.Settings[SettingsLine::kRegisterCount] = "250";
    game.Settings[SettingsLine::kPictureScreenWidth] = std::to_string(kWidth);
    game.Settings[SettingsLine::kPictureScreenHeight] = std::to_string(kHeight);
    // Drops every few pixels on magenta; a mask that keeps the top third dry.
    Bitmap rain(kWidth, kHeight, Rgb(255, 0, 255));
    for (int32_t y = 0; y < kHeight; y += 7)
      for (int32_t x = y % 11; x < kWidth; x += 11) rain.SetPixel(x, y, Rgb(200, 200, 255));
    Write("rain.bmp", WriteBmp(rain));
    Bitmap mask(kWidth, kHeight, Rgb(255, 0, 255));
    for (int32_t y = 0; y < kHeight / 3; ++y)
      for (int32_t x = 0; x < kWidth; ++x) mask.SetPixel(x, y, Rgb(255, 255, 255));
    Write("mask.bmp", WriteBmp(mask));
    ApplyLayout(in);
    SetDisplayModel(in, "1");
    DisplayOf(in).screenBuffer = Scene();
    for (const char* line : {"chuva= rain.bmp", "chuva= mask,mask.bmp", "chuva= on"}) {
      in.RestOfLine = line;
      in.ExecuteLine();
    }
  }
};

void effects_rain_tick(benchmark::State& state) {
  RainGame g;
  if (!RainRunning(g.in)) state.SkipWithError("the rain did not start");
  for (auto _ : state) {
    RainTick(g.in);
    benchmark::DoNotOptimize(DisplayOf(g.in).tela.Data());
  }
}
BENCHMARK(effects_rain_tick)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varneth

BENCHMARK_MAIN();
