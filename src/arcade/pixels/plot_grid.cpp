// The plot grid commands: cells filled on the buffer and their byte values in the grid.
#include "arcade/pixels/plot_grid.h"

#include <algorithm>

#include "arcade/pixels/arcade_numbers.h"

namespace varneth {

// Each side is clamped to 4..kMaxCellSide, so "defplot 2 10000" gives a 4 x 4096 cell. The tile
// set is rebuilt at the new cell size after the grid is emptied.
void DefinePlot(PlotState& plot, int64_t width, int64_t height, Bitmap& tileSet,
                uint32_t background) {
  plot.cell.width = static_cast<int32_t>(std::clamp<int64_t>(width, 4, kMaxCellSide));
  plot.cell.height = static_cast<int32_t>(std::clamp<int64_t>(height, 4, kMaxCellSide));
  plot.grid.Clear();
  tileSet = Bitmap(plot.cell.width, plot.cell.height, background);
}

void ClearPlot(PlotState& plot) {
  plot.grid.Clear();
  plot.cursor = {};
}

Rect PlotCellRect(CellSize cell, int64_t column, int64_t row, double scale) {
  return {ScaledBy(int64_t{ClampCoordinate(column)} * cell.width, scale),
          ScaledBy(int64_t{ClampCoordinate(row)} * cell.height, scale), ScaledBy(cell.width, scale),
          ScaledBy(cell.height, scale)};
}

void MovePlotCursor(PlotState& plot, int64_t column, int64_t row) {
  plot.cursor = {ClampCoordinate(column), ClampCoordinate(row)};
}

void PlotCell(PlotState& plot, Bitmap& buffer, int64_t column, int64_t row, uint32_t colour,
              double scale, bool set) {
  // The cursor takes the cell clamped to the coordinate range, while the grid write below uses the
  // raw numbers; Set drops cells outside the 190 x 105 grid either way.
  MovePlotCursor(plot, column, row);
  FillRect(buffer, PlotCellRect(plot.cell, column, row, scale), colour);
  plot.grid.Set(column, row, set ? 255 : 0);
}

void PlotLine(PlotState& plot, Bitmap& buffer, std::string_view pattern, uint32_t colour,
              double scale) {
  if (pattern.empty()) return;
  // The cursor is read once, so every character is placed relative to where the line began: with
  // the cursor at (2, 3), "1.X" fills cells (3, 3) and (5, 3).
  const int64_t c = plot.cursor.column, r = plot.cursor.row;
  const int64_t cw = plot.cell.width, ch = plot.cell.height;
  for (size_t k = 0; k < pattern.size(); ++k) {
    if (pattern[k] != '1' && pattern[k] != 'X') continue;
    int64_t i = static_cast<int64_t>(k) + 1;
    FillRect(buffer,
             {ScaledBy(ClampCoordinate((c + i) * cw), scale),
              ScaledBy(ClampCoordinate(r * ch), scale), ScaledBy(cw, scale), ScaledBy(ch, scale)},
             colour);
    plot.grid.Set(c + i, r, 255);
  }
  // Only the row advances and the column stays, so successive plotline calls stack their patterns
  // under one another.
  plot.cursor.row = ClampCoordinate(r + 1);
}

bool PlotHolds(const PlotGrid& grid, int64_t column, int64_t row, int64_t value) {
  std::optional<uint8_t> cell = grid.Get(column, row);
  return cell && value >= 0 && value <= 255 && *cell == value;
}

bool SetPlotValue(PlotGrid& grid, int64_t column, int64_t row, int64_t value) {
  if (!PlotGrid::Contains(column, row) || value < 0 || value > 255) return false;
  grid.Set(column, row, value);
  return true;
}

void PutPlot(CellSize cell, Bitmap& buffer, const Bitmap& picture, int64_t column, int64_t row,
             double scale) {
  // The whole picture is the source. Column and row are each clamped, multiplied in 64 bits and
  // clamped again, so a huge cell index cannot overflow the destination position.
  DrawPiece(picture, {0, 0, picture.Width(), picture.Height()}, buffer,
            {ClampCoordinate(int64_t{ClampCoordinate(column)} * cell.width),
             ClampCoordinate(int64_t{ClampCoordinate(row)} * cell.height),
             ScaledBy(picture.Width(), scale), ScaledBy(picture.Height(), scale)},
            true);
}

void ScanPlot(PlotState& plot, Bitmap& buffer, const Bitmap& picture, int64_t column, int64_t row,
              uint32_t background, const std::function<bool(bool rowDone)>& show) {
  const int64_t cw = plot.cell.width, ch = plot.cell.height;
  if (cw <= 0 || ch <= 0 || picture.IsEmpty()) return;
  // Clamping first keeps (column + u) x cw and (row + l) x ch within 64 bits for any input.
  column = ClampCoordinate(column);
  row = ClampCoordinate(row);
  // The cells worth visiting: those in the grid or on the buffer.
  const int64_t lastColumn = std::max<int64_t>(kPlotColumns, buffer.Width() / cw + 1);
  const int64_t lastRow = std::max<int64_t>(kPlotRows, buffer.Height() / ch + 1);
  // u0..u1 and l0..l1 are the picture pixels whose cell column and row fall in 0..lastColumn and
  // 0..lastRow. With column -3, a 10-pixel-wide picture and lastColumn 190, u runs from 3 to 10.
  const int64_t u0 = std::clamp<int64_t>(-column, 0, picture.Width());
  const int64_t u1 = std::clamp<int64_t>(lastColumn - column, u0, picture.Width());
  const int64_t l0 = std::clamp<int64_t>(-row, 0, picture.Height());
  const int64_t l1 = std::clamp<int64_t>(lastRow - row, l0, picture.Height());
  for (int64_t l = l0; l < l1; ++l) {
    const uint32_t* pixels = picture.Row(static_cast<int32_t>(l));
    for (int64_t u = u0; u < u1; ++u) {
      // The pixel is forced opaque before filling, so the buffer cell comes out solid whatever
      // alpha the picture holds.
      uint32_t colour = pixels[u] | 0xFF000000u;
      FillRect(buffer,
               {ClampCoordinate((column + u) * cw), ClampCoordinate((row + l) * ch),
                static_cast<int32_t>(cw), static_cast<int32_t>(ch)},
               colour);
      plot.grid.Set(column + u, row + l, (colour & 0xFFFFFF) == (background & 0xFFFFFF) ? 0 : 255);
      // Returning here stops mid-row without the row-done call.
      if (show && !show(false)) return;
    }
    if (show && !show(true)) return;
  }
}

}  // namespace varneth
