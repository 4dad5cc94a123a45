// ".tlm" tile maps read as numbers from any bytes, and tiles drawn from the tile set: "tile",
// "tiles" and the drawing form of "tilemap".
#include "arcade/pixels/tile_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text.h"
#include "platform/files.h"
#include "platform/game_sandbox.h"

namespace varneth {
namespace {

// Opaque black is both the buffer's paper and tile 0's colour; magenta is the key colour that
// transparent draws leave out and opaque draws copy.
constexpr uint32_t kPaper = 0xFF000000, kMagentaPixel = 0xFFFF00FF;

// Reads every entry through At, row by row, so a map's shape and content compare in one EXPECT_EQ;
// a map with rows but no columns gives that many empty rows, as {{}, {}}.
std::vector<std::vector<int>> Entries(const TileMap& map) {
  std::vector<std::vector<int>> rows;
  for (int r = 0; r < map.Rows(); ++r) {
    rows.emplace_back();
    for (int c = 0; c < map.Columns(); ++c) rows.back().push_back(map.At(c, r));
  }
  return rows;
}

// Entries are checked even when parsing fails, because cells filled before the failure stay. In
// "short line", row 2 "03" fills only {3, 0}, and row 3 stays all zeros.
TEST(ArcadeTileMap, ParsesGoodAndBadFilesKeepingTheRowsReadBeforeAFailure) {
  using Rows = std::vector<std::vector<int>>;
  struct Case {
    const char* name;
    std::string bytes;
    Rows entries;
    const char* failure;  // nullptr when the file is good
  };
  const Case cases[] = {
      {"one row", "0A0001", {{10, 0, 1}}, nullptr},
      {"lower and upper case", "ff\r\nFe\r\n", {{255}, {254}}, nullptr},
      {"LF and CR ends", "0102\n0304\r0506", {{1, 2}, {3, 4}, {5, 6}}, nullptr},
      {"extra characters ignored", "01\r\n02ZZZZ", {{1}, {2}}, nullptr},
      {"odd first line", "010", {{1}}, nullptr},
      {"last pair cut short reads one digit", "0102\r\n01F", {{1, 2}, {1, 15}}, nullptr},
      {"empty first line gives no columns", "\r\n0102", {{}, {}}, nullptr},
      {"empty file", "", {}, "Mapa de tiles vazio: m.tlm"},
      {"short line",
       "0102\r\n03\r\n0404",
       {{1, 2}, {3, 0}, {0, 0}},
       "Linha 2 de m.tlm termina antes da coluna 2"},
      {"not hexadecimal",
       "01G2\r\n0303",
       {{1, 0}, {0, 0}},
       "'$G2' n\xE3o \xE9 um valor inteiro v\xE1lido"},
      {"control byte shown as ?",
       std::string("01\x01"
                   "2",
                   4),
       {{1, 0}},
       "'$?2' n\xE3o \xE9 um valor inteiro v\xE1lido"},
      {"minus sign", "-1", {{0}}, "'$-1' n\xE3o \xE9 um valor inteiro v\xE1lido"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TileMapLoad load = ParseTileMap(c.bytes, "m.tlm");
    EXPECT_EQ(Entries(load.map), c.entries);
    if (c.failure)
      EXPECT_EQ(load.failure, std::string(c.failure));
    else
      EXPECT_EQ(load.failure, std::nullopt);
  }
}

// The first line sets the column count at half its length, so 41 characters give 20 columns and
// the last "7" is dropped; At(19, 0) reads the pair "11", which is 0x11 or 17.
TEST(ArcadeTileMap, AFirstLineOf41CharactersGives20Columns) {
  TileMapLoad load = ParseTileMap(std::string(40, '1') + "7", "m.tlm");
  EXPECT_EQ(load.failure, std::nullopt);
  EXPECT_EQ(load.map.Columns(), 20);
  EXPECT_EQ(load.map.At(19, 0), 0x11);
  EXPECT_EQ(load.map.At(20, 0), 0);  // outside the map reads as no tile
}

// The fixtures map.tlm and short.tlm are read through a sandbox of the test game folder and must
// parse as ParseTileMap would; for a missing file only the presence of a failure is checked, not
// its text.
TEST(ArcadeTileMap, LoadsAMapFileFromTheGameFolder) {
  const GameSandbox files(VARNETH_TLM_GAME, DataFolder());
  TileMapLoad good = LoadTileMap(files, std::string(VARNETH_TLM_GAME) + "map.tlm", "map.tlm");
  EXPECT_EQ(good.failure, std::nullopt);
  EXPECT_EQ(Entries(good.map), (std::vector<std::vector<int>>{{1, 2}, {3, 0}}));
  TileMapLoad bad = LoadTileMap(files, std::string(VARNETH_TLM_GAME) + "short.tlm", "short.tlm");
  EXPECT_EQ(bad.failure, "Linha 2 de short.tlm termina antes da coluna 2");
  EXPECT_EQ(bad.map.At(0, 1), 3);
  TileMapLoad missing = LoadTileMap(files, std::string(VARNETH_TLM_GAME) + "none.tlm", "none.tlm");
  EXPECT_TRUE(missing.failure.has_value());
}

// A tile set of three 2 x 2 tiles: tile 0 black, tile 1 red with a magenta corner, tile 2 green.
Bitmap TileSet() {
  // The tiles sit side by side in one row, so with the tests' 2 x 2 cells tile n starts at x = n *
  // 2.
  Bitmap set(6, 2, kPaper);
  for (int y = 0; y < 2; ++y) {
    for (int x = 2; x < 4; ++x) set.SetPixel(x, y, 0xFFFF0000);
    for (int x = 4; x < 6; ++x) set.SetPixel(x, y, 0xFF00FF00);
  }
  set.SetPixel(2, 0, kMagentaPixel);
  return set;
}

// With 2 x 2 cells, cell (1, 2) covers pixels (2, 4) to (3, 5).
TEST(ArcadeTiles, TileDrawsTransparentUnscaledAndStoresItsNumber) {
  PlotState plot;
  plot.cell = {2, 2};
  Bitmap buffer(8, 8, 0xFF0000FF);
  PlaceTile(plot, TileSet(), buffer, 1, 2, 1);
  EXPECT_EQ(buffer.Pixel(2, 4), 0xFF0000FF);  // magenta left out
  EXPECT_EQ(buffer.Pixel(3, 4), 0xFFFF0000);
  EXPECT_EQ(buffer.Pixel(2, 5), 0xFFFF0000);
  EXPECT_EQ(buffer.Pixel(4, 4), 0xFF0000FF);
  EXPECT_EQ(plot.grid.Get(1, 2), 1);
  // 257 keeps its low byte, 257 & 0xFF = 1.
  PlaceTile(plot, TileSet(), buffer, 0, 0, 257);  // the grid keeps the low 8 bits
  EXPECT_EQ(plot.grid.Get(0, 0), 1);
}

// Tile 3 would start at x = 6, past the set's 6-pixel width, and negative or huge numbers land
// outside it too, so the buffer must stay unchanged.
TEST(ArcadeTiles, TileNumbersBeyondTheSetReadNothingOutsideIt) {
  PlotState plot;
  plot.cell = {2, 2};
  const Bitmap before(8, 8, 0xFF0000FF);
  for (int64_t n : {int64_t{3}, int64_t{200}, int64_t{-1}, int64_t{1} << 40}) {
    SCOPED_TRACE(n);
    Bitmap buffer = before;
    PlaceTile(plot, TileSet(), buffer, 0, 0, n);
    EXPECT_EQ(buffer, before);
  }
  // A cell size wider than the set draws only the part inside it.
  plot.cell = {4, 2};
  Bitmap buffer = before;
  PlaceTile(plot, TileSet(), buffer, 0, 0, 1);
  EXPECT_EQ(buffer.Pixel(0, 0), 0xFF00FF00);
  EXPECT_EQ(buffer.Pixel(2, 0), 0xFF0000FF);
}

// The list holds triples of column offset, row offset and tile number, taken from cell (1, 1). The
// tile at (1, 1) is placed even when the list fails. A trailing "|" is ignored, a cut triple fails
// only after the earlier triples are placed, and an offset of 500 lands off the grid and is
// skipped without failure.
TEST(ArcadeTiles, TilesDrawsOpaquelyFromARelativeListAndFailsOnABadPiece) {
  struct Case {
    const char* list;
    std::vector<std::pair<int, int>> cells;  // cells set to their tile, beside (1, 1)
    const char* failure;
  };
  const Case cases[] = {
      {"", {}, nullptr},
      {"1|0|2", {{2, 1}}, nullptr},
      {"1|0|2|0|1|2|", {{2, 1}, {1, 2}}, nullptr},
      {"1|0|2|0|1", {{2, 1}}, "'' n\xE3o \xE9 um valor inteiro v\xE1lido"},
      {"1|a|2", {}, "'a' n\xE3o \xE9 um valor inteiro v\xE1lido"},
      {"-1|-1|2|500|0|2", {{0, 0}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    PlotState plot;
    plot.cell = {2, 2};
    Bitmap buffer(8, 8, 0xFF0000FF);
    ArcadeFailure failure = PlaceTiles(plot, TileSet(), buffer, 1, 1, 1, c.list, ParseInt);
    EXPECT_EQ(failure, c.failure ? std::optional<std::string>(c.failure) : std::nullopt);
    EXPECT_EQ(plot.grid.Get(1, 1), 1);
    // Pixel (2, 2) is tile 1's magenta corner at cell (1, 1).
    EXPECT_EQ(buffer.Pixel(2, 2), kMagentaPixel);  // opaque: magenta is copied
    for (auto [col, row] : c.cells) {
      EXPECT_EQ(plot.grid.Get(col, row), 2);
      EXPECT_EQ(buffer.Pixel(col * 2, row * 2), 0xFF00FF00);
    }
  }
}

// Map rows are 01 02 00, 02 00 01 and 01 01 01. Screen (1, 1) takes column 1 row 0, which is 2.
// Screen (2, 1) takes column 2 row 0, which is 0. Screen (2, 2) takes column 2 row 1, which is 1.
TEST(ArcadeTiles, TilemapDrawsThePartOfTheMapAndSkipsTileZero) {
  TileMapLoad load = ParseTileMap("010200\r\n020001\r\n010101", "m.tlm");
  ASSERT_EQ(load.failure, std::nullopt);
  PlotState plot;
  plot.cell = {2, 2};
  plot.grid.Set(2, 1, 77);
  Bitmap buffer(12, 12, 0xFF0000FF);
  // From map column 1, row 0: two columns and two rows drawn at screen cell (1, 1).
  DrawTileMap(plot, load.map, TileSet(), buffer, {1, 1, 2, 2, 0, 1});
  EXPECT_EQ(plot.grid.Get(1, 1), 2);
  EXPECT_EQ(plot.grid.Get(2, 1), 77);  // entry 0 leaves the grid
  EXPECT_EQ(plot.grid.Get(1, 2), 0);
  EXPECT_EQ(plot.grid.Get(2, 2), 1);
  EXPECT_EQ(buffer.Pixel(2, 2), 0xFF00FF00);
  EXPECT_EQ(buffer.Pixel(4, 2), 0xFF0000FF);  // and the buffer
  // Tile 1's magenta corner is left out, so this tilemap draw is transparent, unlike PlaceTiles.
  EXPECT_EQ(buffer.Pixel(4, 4), 0xFF0000FF);  // tile 1's magenta corner
  EXPECT_EQ(buffer.Pixel(5, 4), 0xFFFF0000);
  // Sizes past the map's edge, negative offsets and a map never loaded are all harmless.
  DrawTileMap(plot, load.map, TileSet(), buffer, {0, 0, 1 << 30, 1 << 30, -5, -5});
  EXPECT_EQ(plot.grid.Get(2, 2), 1);
  DrawTileMap(plot, TileMap(), TileSet(), buffer, {0, 0, 100, 100, 0, 0});
  // Screen (189, 104) takes map column 1 row 0, which is 2, and the cells past the grid's last
  // column and row are dropped.
  DrawTileMap(plot, load.map, TileSet(), buffer, {188, 104, 10, 10, 0, 0});
  EXPECT_EQ(plot.grid.Get(189, 104), 2);
}

}  // namespace
}  // namespace varneth
