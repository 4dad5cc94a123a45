// The arcade's plot grid of 190 x 105 byte cells, its cell size and cursor, and the commands that
// fill cells of the buffer and test them: "plot", "unplot", "plotline", "ifplot", "getplot",
// "setplot", "putplot", "clearplot", "defplot" and "scanplot".
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "graphics/bitmap.h"
#include "graphics/drawing.h"

namespace varneth {

inline constexpr int32_t kPlotColumns = 190;
inline constexpr int32_t kPlotRows = 105;

// PlotGrid: cell (column c, row r) is element c x 105 + r. Every access is checked against the
// grid: reads outside give nothing and writes outside are skipped, whatever a game asks for.
class PlotGrid {
 public:
  static bool Contains(int64_t column, int64_t row) {
    return column >= 0 && column < kPlotColumns && row >= 0 && row < kPlotRows;
  }
  std::optional<uint8_t> Get(int64_t column, int64_t row) const {
    if (!Contains(column, row)) return std::nullopt;
    return cells_[Index(column, row)];
  }
  // Keeps the low 8 bits of `value`, as tile numbers are stored.
  void Set(int64_t column, int64_t row, int64_t value) {
    if (Contains(column, row)) cells_[Index(column, row)] = static_cast<uint8_t>(value & 0xFF);
  }
  void Clear() { cells_.fill(0); }

 private:
  static size_t Index(int64_t column, int64_t row) {
    return static_cast<size_t>(column * kPlotRows + row);
  }
  std::array<uint8_t, kPlotColumns * kPlotRows> cells_{};
};

// ArcadeCellSize: one plot cell and one tile, in pixels.
struct CellSize {
  int32_t width = 5, height = 5;
};
// The largest cell side "defplot" takes: a cell wider than any arcade window is of no use, and
// keeps every cell position within 32 bits.
inline constexpr int32_t kMaxCellSide = 4096;

// PlotCursor: where the next "plotline" pattern starts.
struct PlotCursor {
  int32_t column = 0, row = 0;
};

struct PlotState {
  PlotGrid grid;
  CellSize cell;
  PlotCursor cursor;
};

// "defplot": the cell size from its two numbers (the handler gives 5 and 4 for empty arguments
// and 4 for ones that are not integers); a side below 4 becomes 4 and one above kMaxCellSide is
// cut to it. The grid is emptied, the cursor kept, and the tile set becomes one blank cell of the
// page background colour, so a tile set loaded before is lost.
void DefinePlot(PlotState& plot, int64_t width, int64_t height, Bitmap& tileSet,
                uint32_t background);

// "clearplot", "clearplots": every cell 0, the cursor at (0, 0).
void ClearPlot(PlotState& plot);

// The buffer rectangle of cell (column, row), scaled: (Trunc(column x cell width x s), ...,
// Trunc(cell width x s), Trunc(cell height x s)).
Rect PlotCellRect(CellSize cell, int64_t column, int64_t row, double scale);

// "plot" (set) and "unplot" (not set): the cursor moves to the cell, the cell rectangle is filled
// with `colour`, and the cell becomes 255, respectively 0, when it lies in the grid.
void PlotCell(PlotState& plot, Bitmap& buffer, int64_t column, int64_t row, uint32_t colour,
              double scale, bool set);

// "plotxy": the cursor moves; nothing is drawn.
void MovePlotCursor(PlotState& plot, int64_t column, int64_t row);

// "plotline": each "1" or "X" at position i = 1, 2, ... of `pattern` fills cell (cursor column +
// i, cursor row) in `colour` and sets it to 255; other characters leave their cell as it was.
// The cursor then moves down one row. An empty pattern does nothing.
void PlotLine(PlotState& plot, Bitmap& buffer, std::string_view pattern, uint32_t colour,
              double scale);

// "ifplot": true when the cell lies in the grid, 0 <= value <= 255 and the cell holds it. The
// three commands below check against the whole grid, not against the cell size in pixels, which
// reached only its top-left corner.
bool PlotHolds(const PlotGrid& grid, int64_t column, int64_t row, int64_t value);
// "setplot": writes `value` when the cell lies in the grid and 0 <= value <= 255; returns whether
// it wrote. "getplot"/"gettile" is PlotGrid::Get (nothing outside the grid).
bool SetPlotValue(PlotGrid& grid, int64_t column, int64_t row, int64_t value);

// "putplot": `picture` drawn with transparency at (column x cell width, row x cell height),
// unscaled, stretched to its own size times the scale. The grid is not changed.
void PutPlot(CellSize cell, Bitmap& buffer, const Bitmap& picture, int64_t column, int64_t row,
             double scale);

// "scanplot": every pixel (u, l) of `picture` fills the unscaled cell rectangle of cell
// (column + u, row + l) of the buffer with its colour, and that cell becomes 0 when the colour is
// `background` (compared without alpha), else 255. `column` and `row` are already scaled by the
// handler. Only pixels whose cell reaches the buffer or the grid are visited, so a large picture
// costs no more than the screen holds. `show` (may be empty) is called after every cell with
// false and after every picture row with true, for the "on" and "ON" modes; when it returns
// false the scan stops.
void ScanPlot(PlotState& plot, Bitmap& buffer, const Bitmap& picture, int64_t column, int64_t row,
              uint32_t background, const std::function<bool(bool rowDone)>& show);

}  // namespace varneth
