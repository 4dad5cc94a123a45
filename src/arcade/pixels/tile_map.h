// Tiles cut from the tile set, the ".tlm" tile map read as numbers, and the commands that draw
// them: "tile", "tiles" and the drawing form of "tilemap".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "arcade/pixels/arcade_numbers.h"
#include "arcade/pixels/plot_grid.h"
#include "graphics/bitmap.h"
#include "platform/game_sandbox.h"

namespace varneth {

struct TileMapLoad;

// TileMap: map rows x map columns of tile numbers, 0 meaning no tile. Only the rows actually
// read are stored: a file that fails part way keeps the rows (and the part of the row) read
// before the failure, and the entries after it read as 0.
class TileMap {
 public:
  int32_t Columns() const { return columns_; }
  int32_t Rows() const { return rows_; }
  // Entry (column, row), 0 outside the map or beyond what was read.
  uint8_t At(int64_t column, int64_t row) const {
    if (column < 0 || column >= columns_ || row < 0) return 0;
    size_t index =
        static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column);
    return index < tiles_.size() ? tiles_[index] : 0;
  }

 private:
  friend TileMapLoad ParseTileMap(std::string_view bytes, std::string_view name);
  int32_t columns_ = 0, rows_ = 0;
  std::vector<uint8_t> tiles_;
};

// What reading a ".tlm" file gives: the map (as much of it as was read) and, when the file is
// malformed, the text of the failure that ends the run.
struct TileMapLoad {
  TileMap map;
  ArcadeFailure failure;
};

// LoadTileMap on a file's bytes, any bytes: one map row a line (CR LF, LF or CR), each row a run
// of two-digit hexadecimal tile numbers; the first line fixes the number of columns (half its
// length), and characters beyond them are ignored. A last pair cut short by the line's end is
// read from its one digit. An empty file, a line that ends before one of the columns, or a pair
// that is not hexadecimal is a failure; `name` goes into its text.
TileMapLoad ParseTileMap(std::string_view bytes, std::string_view name);
// LoadTileMap (path): the file read through the game's sandbox, then parsed. A file that cannot be
// read is a failure too.
TileMapLoad LoadTileMap(const GameSandbox& files, std::string_view path, std::string_view name);

// The tile rectangle of tile `n` in the tile set: (n x cell width, 0, cell width, cell height).
Rect TileRect(CellSize cell, int64_t n);

// Draws tile `n` at cell (column, row) of the buffer, unscaled, straight from the tile set:
// with `transparent` its magenta pixels are left out. A tile beyond the set draws only what lies
// inside the set, which is nothing for a number past its end.
void DrawTile(const Bitmap& tileSet, CellSize cell, int64_t n, Bitmap& buffer, int64_t column,
              int64_t row, bool transparent);

// "tile": tile `n` drawn with transparency, and cell (column, row) := n (its low 8 bits) when the
// cell lies in the grid.
void PlaceTile(PlotState& plot, const Bitmap& tileSet, Bitmap& buffer, int64_t column, int64_t row,
               int64_t n);

// The integer rule of the script language (ParseInt of the engine), passed in by the handler so
// that this library needs no engine.
using IntegerRule = bool (*)(std::string_view text, int32_t& value);

// "tiles": tile `n` drawn opaquely at (column, row) and stored in the grid; then every triple
// dx|dy|t| of `list` the same at (column + dx, row + dy). A missing piece, or one that is not an
// integer, is a failure; the tiles drawn before it stay. An empty list draws the first tile only.
ArcadeFailure PlaceTiles(PlotState& plot, const Bitmap& tileSet, Bitmap& buffer, int64_t column,
                         int64_t row, int64_t n, std::string_view list, IntegerRule readInteger);

// The drawing form of "tilemap": the part of the map from (column offset, row offset), `columns`
// x `rows` entries, drawn as "tile" draws from screen cell (x0, y0). Entries 0 leave the buffer
// and the grid as they were. Negative offsets count as 0; columns and rows stop at the map's
// edge.
struct TileMapView {
  int64_t x0 = 0, y0 = 0;
  int64_t columns = 0, rows = 0;
  int64_t rowOffset = 0, columnOffset = 0;
};
void DrawTileMap(PlotState& plot, const TileMap& map, const Bitmap& tileSet, Bitmap& buffer,
                 const TileMapView& view);

}  // namespace varneth
