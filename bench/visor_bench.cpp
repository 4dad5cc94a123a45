// One frame of the visor: a "360" panorama 2,400 pixels wide turned by one tick of the held right
// arrow on a 596 x 271 picture screen, with a moving picture element, a text element and the
// overlay, composed off screen and shown. The panorama's seam is crossed on the way round.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_game.h"
#include "effects/visor.h"
#include "graphics/picture_codecs.h"
#include "present/input/input.h"
#include "present/screen/display.h"
#include "present/screen/layout.h"
#include "wiring/wiring.h"

namespace varneth {
namespace {

class PanoramaGame : public BenchGame {
 public:
  PanoramaGame() {
    game.Settings[SettingsLine::kRegisterCount] = "250";
    game.Settings[SettingsLine::kPictureScreenWidth] = "596";
    game.Settings[SettingsLine::kPictureScreenHeight] = "271";
    Bitmap panorama(2400, 271);
    for (int32_t y = 0; y < panorama.Height(); ++y)
      for (int32_t x = 0; x < panorama.Width(); ++x)
        panorama.SetPixel(x, y, Rgb(x & 0xFF, y & 0xFF, (x >> 4) & 0xFF));
    Write("farol.bmp", WriteBmp(panorama));
    Bitmap overlay(596, 271, Rgb(255, 0, 255));
    for (int32_t x = 0; x < 596; ++x) overlay.SetPixel(x, 270, Rgb(0, 0, 0));
    Write("moldura.bmp", WriteBmp(overlay));
    Write("barco.bmp", WriteBmp(Bitmap(64, 48, Rgb(200, 160, 40))));
    Write("topo.scp",
          "visor 360,0,0,596,271,farol.bmp,moldura.bmp,10,8\r\n"
          "visor fig,1200,150,64,48,barco.bmp,,barco\r\n"
          "visor txt,10,10,,,FFFFFFB,Farol\r\n");
    Write("bench.rgs", "");
    Write("bench.obx", "");
    ApplyLayout(in);
    SetDisplayModel(in, "1");
    in.RunScript("topo", -1);
    KeyWentDown(in, kKeyRight);
  }
};

void visor_panorama_frame(benchmark::State& state) {
  PanoramaGame g;
  for (auto _ : state) VisorTick(g.in);
  benchmark::DoNotOptimize(DisplayOf(g.in).tela.Pixel(0, 0));
}
BENCHMARK(visor_panorama_frame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varneth

BENCHMARK_MAIN();
