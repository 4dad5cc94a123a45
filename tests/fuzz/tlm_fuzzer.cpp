// libFuzzer target: arbitrary bytes read as a ".tlm" tile map, then the map drawn as "tilemap"
// draws it, so every entry read also passes through the grid and the tile blits.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "arcade/pixels/tile_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  varneth::TileMapLoad load = varneth::ParseTileMap(bytes, "fuzz.tlm");
  const varneth::TileMap& map = load.map;
  // A good file holds a tile for every entry; a failed one says why.
  if (map.Rows() < 0 || map.Columns() < 0) __builtin_trap();
  if (load.failure && load.failure->empty()) __builtin_trap();
  if (!load.failure && size == 0) __builtin_trap();
  varneth::PlotState plot;
  plot.cell = {4, 4};
  varneth::Bitmap tileSet(64, 4, 0xFFFF00FF);
  for (int32_t x = 0; x < 64; x += 3) tileSet.SetPixel(x, x % 4, 0xFF123456);
  varneth::Bitmap buffer(80, 60);
  varneth::DrawTileMap(plot, map, tileSet, buffer, {-3, 2, 1 << 20, 1 << 20, 0, 0});
  varneth::DrawTileMap(plot, map, tileSet, buffer, {185, 100, 40, 40, 1, 1});
  return 0;
}
