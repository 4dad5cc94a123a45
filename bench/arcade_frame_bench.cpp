// One arcade frame of 640 x 480 as a game draws it: the background window, a full screen of 5 x 5
// tiles from a ".tlm" map (128 x 96 = 12,288 tiles), 100 moving sprites with box collisions
// between every pair, and the copy to the visible picture. The target is 2 ms a frame (500
// frames a second) in a Release build.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "arcade/pixels/arcade_drawing.h"
#include "arcade/pixels/frame_strip.h"
#include "graphics/drawing.h"

namespace varneth {
namespace {

constexpr int32_t kWidth = 640, kHeight = 480, kCell = 5;
constexpr int32_t kMapColumns = kWidth / kCell, kMapRows = kHeight / kCell;
constexpr int kSprites = 100;

// The map file's text: every entry a tile from 1 to 15, so every cell is drawn.
std::string MapText() {
  std::string text;
  char pair[3];
  for (int r = 0; r < kMapRows; ++r) {
    for (int c = 0; c < kMapColumns; ++c) {
      std::snprintf(pair, sizeof pair, "%02X", 1 + (c * 7 + r * 3) % 15);
      text += pair;
    }
    text += "\r\n";
  }
  return text;
}

// 16 tiles in a row, each with a magenta corner so that the keyed blit has work to do.
Bitmap TileSet() {
  Bitmap set(16 * kCell, kCell);
  for (int32_t y = 0; y < kCell; ++y)
    for (int32_t x = 0; x < set.Width(); ++x)
      set.SetPixel(x, y, x % kCell == 0 && y == 0 ? 0xFFFF00FF : Rgb(x * 3, y * 40, 90));
  return set;
}

// A strip of four 16 x 16 frames, a magenta circle's outside around each.
Bitmap SpriteStrip() {
  Bitmap strip(64, 16, 0xFFFF00FF);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      int32_t dx = x % 16 - 8, dy = y - 8;
      if (dx * dx + dy * dy < 49) strip.SetPixel(x, y, Rgb(200, x * 4, y * 10));
    }
  return strip;
}

struct Mover {
  int32_t x, y, dx, dy;
};

struct Scene {
  ArcadeDrawing drawing;
  Bitmap buffer{kWidth, kHeight}, tela{kWidth, kHeight};
  std::vector<std::string> names;
  std::vector<Mover> movers;
  int32_t backgroundX = 0;

  Scene() {
    drawing.plot.cell = {kCell, kCell};
    drawing.tileSet = TileSet();
    TileMapLoad load = ParseTileMap(MapText(), "beach.tlm");
    if (load.failure) std::abort();
    drawing.tileMap = std::move(load.map);
    drawing.background = Bitmap(kWidth * 2, kHeight);
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth * 2; ++x)
        drawing.background.SetPixel(x, y, Rgb(x / 5, y / 2, 160));
    for (int i = 0; i < kSprites; ++i) {
      names.push_back("s" + std::to_string(i));
      Bitmap strip = SpriteStrip();
      SpriteLoad load{names.back(), "shell.png", 4, 2, 2, 12, 12, 2};
      if (LoadSprite(drawing.sprites, load, &strip)) std::abort();
      movers.push_back({(i * 61) % (kWidth - 16), (i * 37) % (kHeight - 16), 1 + i % 3, 1 + i % 2});
    }
  }

  // One frame; returns the number of colliding pairs.
  int Frame() {
    backgroundX = (backgroundX + 1) % kWidth;
    DrawBackground(drawing.background, buffer, 0, 0, kWidth, kHeight, backgroundX, 0, 1.0);
    DrawTileMap(drawing.plot, drawing.tileMap, drawing.tileSet, buffer,
                {0, 0, kMapColumns, kMapRows, 0, 0});
    std::vector<Sprite*> sprites;
    for (int i = 0; i < kSprites; ++i) {
      Mover& m = movers[i];
      if (m.x + m.dx < 0 || m.x + m.dx > kWidth - 16) m.dx = -m.dx;
      if (m.y + m.dy < 0 || m.y + m.dy > kHeight - 16) m.dy = -m.dy;
      m.x += m.dx;
      m.y += m.dy;
      Sprite* s = drawing.sprites.Find(names[i]);
      if (DrawSprite(*s, buffer, {m.x, m.y, {}, {}})) std::abort();
      sprites.push_back(s);
    }
    int hits = 0;
    for (int i = 0; i < kSprites; ++i)
      for (int j = i + 1; j < kSprites; ++j) hits += SpritesCollide(*sprites[i], *sprites[j]);
    DrawPicture(buffer, tela, 0, 0, false);  // "refresh"
    return hits;
  }
};

void arcade_frame(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    benchmark::DoNotOptimize(scene.Frame());
    benchmark::DoNotOptimize(scene.tela.Data());
  }
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(arcade_frame)->Unit(benchmark::kMicrosecond);

// The parts of the frame on their own.
void arcade_tile_map_only(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    DrawTileMap(scene.drawing.plot, scene.drawing.tileMap, scene.drawing.tileSet, scene.buffer,
                {0, 0, kMapColumns, kMapRows, 0, 0});
    benchmark::DoNotOptimize(scene.buffer.Data());
  }
}
BENCHMARK(arcade_tile_map_only)->Unit(benchmark::kMicrosecond);

void arcade_parse_tile_map(benchmark::State& state) {
  std::string text = MapText();
  for (auto _ : state) benchmark::DoNotOptimize(ParseTileMap(text, "beach.tlm"));
}
BENCHMARK(arcade_parse_tile_map)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varneth

BENCHMARK_MAIN();
