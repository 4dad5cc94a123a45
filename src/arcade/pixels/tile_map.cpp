// The ".tlm" reader and the tile drawing: tiles go straight from the tile set into the buffer.
#include "arcade/pixels/tile_map.h"

#include <algorithm>

#include "graphics/colour_text.h"
#include "platform/files.h"
#include "platform/game_sandbox.h"

namespace varneth {
namespace {

// Bytes as they may appear in a failure text: control bytes would garble the report.
std::string Printable(std::string_view text) {
  std::string out;
  // The cast to unsigned char keeps bytes 128 and above as they are; only values below 32 become
  // '?'.
  for (char c : text) out += static_cast<unsigned char>(c) < 32 ? '?' : c;
  return out;
}

}  // namespace

TileMapLoad ParseTileMap(std::string_view bytes, std::string_view name) {
  TileMapLoad load;
  std::vector<std::string> lines = SplitLines(bytes);
  if (lines.empty()) {
    load.failure = "Mapa de tiles vazio: " + std::string(name);
    return load;
  }
  TileMap& map = load.map;
  // Each stored row needs two bytes of the file a column, so the map never outgrows its file.
  map.rows_ = static_cast<int32_t>(std::min<size_t>(lines.size(), INT32_MAX));
  // This is half the first line's length, rounded down: a first line of 5 characters gives 2
  // columns, and its fifth character is ignored.
  map.columns_ = static_cast<int32_t>(std::min<size_t>(lines[0].size() / 2, INT32_MAX));
  for (size_t i = 0; i < static_cast<size_t>(map.rows_); ++i) {
    const std::string& line = lines[i];
    for (size_t d = 0; d < static_cast<size_t>(map.columns_); ++d) {
      // A row passes as long as it holds at least the first digit of the pair. With 2 columns, a
      // 3-character line reads its second entry from one digit, and a 2-character line fails at
      // column 2.
      if (line.size() < 2 * d + 1) {
        load.failure = "Linha " + std::to_string(i + 1) + " de " + std::string(name) +
                       " termina antes da coluna " + std::to_string(d + 1);
        return load;
      }
      std::string_view pair = std::string_view(line).substr(2 * d, 2);
      // substr may return only one character at the line's end; then low is not read, and the lone
      // digit is the tile number.
      int high = HexDigit(pair[0]), low = pair.size() > 1 ? HexDigit(pair[1]) : 0;
      if (high < 0 || low < 0) {
        load.failure = NotAnInteger("$" + Printable(pair));
        return load;
      }
      // Entries are appended row after row, which is the row x columns layout that TileMap::At
      // indexes.
      map.tiles_.push_back(static_cast<uint8_t>(pair.size() > 1 ? high * 16 + low : high));
    }
  }
  return load;
}

TileMapLoad LoadTileMap(const GameSandbox& files, std::string_view path, std::string_view name) {
  std::string bytes;
  if (!files.Read(path, bytes)) {
    TileMapLoad load;
    load.failure = "Arquivo n\xE3o encontrado: " + std::string(path);
    return load;
  }
  return ParseTileMap(bytes, name);
}

Rect TileRect(CellSize cell, int64_t n) {
  // n is clamped, multiplied in 64 bits and clamped again, so a huge tile number gives a far-off
  // rectangle rather than an overflow.
  return {ClampCoordinate(int64_t{ClampCoordinate(n)} * cell.width), 0, cell.width, cell.height};
}

void DrawTile(const Bitmap& tileSet, CellSize cell, int64_t n, Bitmap& buffer, int64_t column,
              int64_t row, bool transparent) {
  // Negative tile numbers draw nothing here, but PlaceTile and PlaceTiles still store their low 8
  // bits in the grid.
  if (n < 0) return;
  DrawPiece(tileSet, TileRect(cell, n), buffer,
            {ClampCoordinate(int64_t{ClampCoordinate(column)} * cell.width),
             ClampCoordinate(int64_t{ClampCoordinate(row)} * cell.height), cell.width, cell.height},
            transparent);
}

void PlaceTile(PlotState& plot, const Bitmap& tileSet, Bitmap& buffer, int64_t column, int64_t row,
               int64_t n) {
  DrawTile(tileSet, plot.cell, n, buffer, column, row, true);
  plot.grid.Set(column, row, n);
}

ArcadeFailure PlaceTiles(PlotState& plot, const Bitmap& tileSet, Bitmap& buffer, int64_t column,
                         int64_t row, int64_t n, std::string_view list, IntegerRule readInteger) {
  auto place = [&](int64_t c, int64_t r, int64_t t) {
    DrawTile(tileSet, plot.cell, t, buffer, c, r, false);
    plot.grid.Set(c, r, t);
  };
  place(column, row, n);
  std::string text(list);
  if (text.empty()) return std::nullopt;
  // A closing bar is added so the last triple needs none: "1|0|7" and "1|0|7|" read alike, and
  // both place tile 7 one column right of the first.
  if (text.back() != '|') text += '|';
  size_t pos = 0;
  while (pos < text.size()) {
    int32_t values[3];
    for (int32_t& value : values) {
      size_t bar = text.find('|', pos);
      std::string_view piece = bar == std::string::npos
                                   ? std::string_view()
                                   : std::string_view(text).substr(pos, bar - pos);
      // A missing bar ends the run: "1|2|3|4" fails on the empty piece after 4, with the (1, 2, 3)
      // tile already drawn.
      if (bar == std::string::npos || !readInteger(piece, value)) return NotAnInteger(piece);
      pos = bar + 1;
    }
    place(int64_t{column} + values[0], int64_t{row} + values[1], values[2]);
  }
  return std::nullopt;
}

void DrawTileMap(PlotState& plot, const TileMap& map, const Bitmap& tileSet, Bitmap& buffer,
                 const TileMapView& view) {
  const int64_t rowOffset = std::max<int64_t>(view.rowOffset, 0);
  const int64_t columnOffset = std::max<int64_t>(view.columnOffset, 0);
  // Rows stop at the map's edge: 20 map rows, offset 15 and 10 asked for give 5, and an offset
  // past the end gives 0.
  const int64_t rows =
      std::clamp<int64_t>(view.rows, 0, std::max<int64_t>(map.Rows() - rowOffset, 0));
  const int64_t columns =
      std::clamp<int64_t>(view.columns, 0, std::max<int64_t>(map.Columns() - columnOffset, 0));
  const int64_t cw = plot.cell.width, ch = plot.cell.height;
  for (int64_t u = 0; u < rows; ++u) {
    const int64_t r = ClampCoordinate(view.y0 + u);
    const int64_t top = ClampCoordinate(r * ch);
    for (int64_t l = 0; l < columns; ++l) {
      const uint8_t t = map.At(columnOffset + l, rowOffset + u);
      // Empty entries are skipped before the grid write, so they keep whatever the grid held.
      if (t == 0) continue;
      const int64_t c = ClampCoordinate(view.x0 + l);
      // The grid gets the number even when the tile lies past the tile set and nothing is drawn.
      plot.grid.Set(c, r, t);
      const int64_t left = ClampCoordinate(c * cw), from = t * cw;
      // A whole tile inside both pictures, the common case, is copied here row by row; edges
      // and tiles past the set go through the clipping copy.
      if (left >= 0 && top >= 0 && left + cw <= buffer.Width() && top + ch <= buffer.Height() &&
          from + cw <= tileSet.Width() && ch <= tileSet.Height()) {
        for (int64_t y = 0; y < ch; ++y) {
          const uint32_t* src = tileSet.Row(static_cast<int32_t>(y)) + from;
          uint32_t* dst = buffer.Row(static_cast<int32_t>(top + y)) + left;
          for (int64_t x = 0; x < cw; ++x)
            if ((src[x] & 0xFFFFFF) != kMagenta) dst[x] = src[x];
        }
        continue;
      }
      DrawPiece(tileSet, {static_cast<int32_t>(from), 0, plot.cell.width, plot.cell.height}, buffer,
                {static_cast<int32_t>(left), static_cast<int32_t>(top), plot.cell.width,
                 plot.cell.height},
                true);
    }
  }
}

}  // namespace varneth
