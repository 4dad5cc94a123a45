// A fresh run of a typical location, from the click on a panel button to the buffers copied to
// the visible pictures, headless: a screen picture, a hud, 8 picture areas and 4 panel buttons.
// And a long message of display model "2" turned into page lines, and a long marked-up text laid
// out into the text box.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_game.h"
#include "engine/interpreter.h"
#include "graphics/picture_codecs.h"
#include "present/clicks/surface_clicks.h"
#include "present/html/html_page.h"
#include "present/screen/display.h"
#include "present/screen/layout.h"
#include "present/text/text_box.h"
#include "wiring/wiring.h"

namespace varneth {
namespace {

class LocationGame : public BenchGame {
 public:
  LocationGame() {
    game.Settings[SettingsLine::kRegisterCount] = "250";
    game.Settings[SettingsLine::kPanelVisible] = "*";
    game.Settings[SettingsLine::kPictureScreenWidth] = "596";
    game.Settings[SettingsLine::kPictureScreenHeight] = "271";
    Write("cena.bmp", WriteBmp(Bitmap(596, 271, Rgb(20, 60, 120))));
    Write("hud.bmp", WriteBmp(Bitmap(596, 40, Rgb(255, 0, 255))));
    Write("item.bmp", WriteBmp(Bitmap(48, 48, Rgb(200, 160, 40))));
    Write("bt.bmp", WriteBmp(Bitmap(100, 32, Rgb(70, 90, 130))));
    Write("bt_d.bmp", WriteBmp(Bitmap(100, 32, Rgb(40, 55, 85))));
    std::string script =
        "cleardir\r\nnorte= lugar\r\nsul= lugar\r\nleste= lugar\r\noeste= lugar\r\n"
        "local= lugar\r\ntela= cena.bmp\r\nhud= hud.bmp,0,0\r\nhud= on\r\n";
    for (int i = 0; i < 8; ++i)
      script += "shape= item.bmp," + std::to_string(20 + i * 60) + ",150,,,lugar\r\n";
    const char* directions[] = {"norte", "sul", "leste", "oeste"};
    for (int i = 0; i < 4; ++i)
      script += std::string("ifdir= ") + directions[i] + ",bt.bmp,10," +
                std::to_string(10 + i * 40) + ",,,2,bt_d.bmp\r\n";
    Write("lugar.scp", script);
    Write("bench.rgs", "");
    Write("bench.obx", "");
    ApplyLayout(in);
    SetDisplayModel(in, "1");
    in.RunScript("lugar", -1);
  }
};

void present_location_run(benchmark::State& state) {
  LocationGame g;
  for (auto _ : state) {
    // The north button of the panel: press and release run the location again.
    PointerMoved(g.in, Surface::kPanel, 50, 20);
    PointerPressed(g.in, Surface::kPanel, MouseButton::kLeft, 50, 20);
    PointerReleased(g.in, Surface::kPanel, 50, 20);
  }
  Display& d = DisplayOf(g.in);
  if (!d.areas[23].active || !d.areas[7].active || d.tela.Pixel(30, 160) != Rgb(200, 160, 40))
    state.SkipWithError("the location was not drawn as expected");
}
BENCHMARK(present_location_run)->Unit(benchmark::kMicrosecond);

// A message of model "2" of the given size in bytes, made of words with inline links and section
// signs among them, as page lines. Its time must grow in proportion to its size.
void present_html_message(benchmark::State& state) {
  LocationGame g;
  SetDisplayModel(g.in, "2");
  const size_t size = static_cast<size_t>(state.range(0));
  std::string text;
  text.reserve(size + 64);
  for (int i = 0; text.size() < size; ++i) {
    text += "palavra ";
    if (i % 16 == 0) text += "@o farol|farol| ";
    if (i % 50 == 0) text += "\xA7";
  }
  Display& d = DisplayOf(g.in);
  for (auto _ : state) {
    d.htmlPage.clear();
    HtmlFromText(g.in, text);
    benchmark::DoNotOptimize(d.htmlPage.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
  if (d.htmlPage.size() < size / 1000) state.SkipWithError("the section signs made no lines");
}
BENCHMARK(present_html_message)
    ->Arg(1 << 20)
    ->Arg(10 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The same message from a register through "msg=", in a whole run: expansion, conversion and the
// page file written at the end.
void present_html_msg_run(benchmark::State& state) {
  LocationGame g;
  SetDisplayModel(g.in, "2");
  std::string& text = g.game.Registers[5];
  for (int i = 0; text.size() < static_cast<size_t>(state.range(0)); ++i) {
    text += "palavra ";
    if (i % 16 == 0) text += "@o farol|farol| ";
  }
  g.Write("longa.scp", "msg= #5\r\n");
  for (auto _ : state) g.in.RunScript("longa", -1);
  if (DisplayOf(g.in).htmlPage.empty()) state.SkipWithError("no page was made");
}
BENCHMARK(present_html_msg_run)->Arg(10 << 20)->Unit(benchmark::kMillisecond)->Iterations(3);

// A long marked-up text laid out into the text box, one line per "\xA7", with a link every few
// lines: the page grows as it fills, and its time must grow in proportion to the text.
void present_rich_text(benchmark::State& state) {
  LocationGame g;
  RichTextRequest request;
  request.width = 596;
  request.height = 271;
  for (int64_t i = 0; i < state.range(0); ++i)
    request.text += i % 8 == 0 ? "@uma linha|lugar| \xA7 " : "uma linha do texto \xA7 ";
  for (auto _ : state) LayoutRichText(g.in, request);
  state.SetComplexityN(state.range(0));
  if (TextBoxOf(g.in).page.Height() < state.range(0)) state.SkipWithError("the page did not grow");
}
BENCHMARK(present_rich_text)
    ->RangeMultiplier(4)
    ->Range(256, 4096)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varneth

BENCHMARK_MAIN();
