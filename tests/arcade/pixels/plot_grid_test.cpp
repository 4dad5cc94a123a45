// The plot grid: cells on the buffer and in the grid, the cursor of "plotline", the tests of
// "ifplot", "getplot" and "setplot" against the whole grid, "putplot" and "scanplot".
#include "arcade/pixels/plot_grid.h"

#include <gtest/gtest.h>

#include <vector>

namespace varneth {
namespace {

constexpr uint32_t kInk = 0xFF112233, kPaper = 0xFF000000, kRed = 0xFFFF0000;

TEST(ArcadePlotGrid, DefplotClampsTheCellSizeEmptiesTheGridAndBlanksTheTileSet) {
  struct Case {
    int64_t width, height;
    int32_t cellWidth, cellHeight;
  };
  // The handler gives 5 and 4 for empty arguments, 4 for ones that are not integers.
  const Case cases[] = {{5, 4, 5, 4}, {2, 3, 4, 4}, {-7, 9, 4, 9}, {1 << 30, 6, kMaxCellSide, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    PlotState plot;
    plot.grid.Set(3, 3, 9);
    plot.cursor = {2, 7};
    Bitmap tileSet(50, 5, kRed);
    DefinePlot(plot, c.width, c.height, tileSet, kPaper);
    EXPECT_EQ(plot.cell.width, c.cellWidth);
    EXPECT_EQ(plot.cell.height, c.cellHeight);
    EXPECT_EQ(plot.grid.Get(3, 3), 0);
    EXPECT_EQ(plot.cursor.column, 2);  // the cursor stays
    EXPECT_EQ(tileSet, Bitmap(c.cellWidth, c.cellHeight, kPaper));
  }
  EXPECT_EQ(PlotState().cell.width, 5);  // 5 x 5 at start
  EXPECT_EQ(PlotState().cell.height, 5);
}

TEST(ArcadePlotGrid, PlotFillsTheScaledCellAndUnplotClearsIt) {
  PlotState plot;
  Bitmap buffer(40, 40, kPaper);
  PlotCell(plot, buffer, 1, 2, kInk, 2.0, true);
  EXPECT_EQ(plot.grid.Get(1, 2), 255);
  EXPECT_EQ(plot.cursor.column, 1);
  EXPECT_EQ(plot.cursor.row, 2);
  // Cell (1, 2) of 5 x 5 at scale 2 is (10, 20, 10, 10).
  EXPECT_EQ(buffer.Pixel(10, 20), kInk);
  EXPECT_EQ(buffer.Pixel(19, 29), kInk);
  EXPECT_EQ(buffer.Pixel(20, 29), kPaper);
  EXPECT_EQ(buffer.Pixel(9, 20), kPaper);
  PlotCell(plot, buffer, 1, 2, kPaper, 2.0, false);
  EXPECT_EQ(plot.grid.Get(1, 2), 0);
  EXPECT_EQ(buffer, Bitmap(40, 40, kPaper));
}

TEST(ArcadePlotGrid, CellsOutsideTheGridAreNeverWritten) {
  // "unplot 190,0" used to write one cell past the grid's end; every write now stays inside it.
  PlotState plot;
  for (int c = 0; c < kPlotColumns; ++c)
    for (int r = 0; r < kPlotRows; ++r) plot.grid.Set(c, r, 7);
  Bitmap buffer(20, 20, kPaper);
  const int64_t outside[][2] = {{190, 0}, {0, 105},       {-1, 0},
                                {0, -1},  {1LL << 40, 3}, {5, -(1LL << 40)}};
  for (const auto& cell : outside) {
    PlotCell(plot, buffer, cell[0], cell[1], kInk, 1.0, false);
    PlotCell(plot, buffer, cell[0], cell[1], kInk, 1.0, true);
    EXPECT_FALSE(SetPlotValue(plot.grid, cell[0], cell[1], 3));
    EXPECT_EQ(plot.grid.Get(cell[0], cell[1]), std::nullopt);
  }
  for (int c = 0; c < kPlotColumns; ++c)
    for (int r = 0; r < kPlotRows; ++r) ASSERT_EQ(plot.grid.Get(c, r), 7) << c << "," << r;
}

TEST(ArcadePlotGrid, PlotlineStartsOneColumnRightOfTheCursorAndMovesItDown) {
  PlotState plot;
  Bitmap buffer(60, 60, kPaper);
  MovePlotCursor(plot, 3, 4);
  PlotLine(plot, buffer, "11", kInk, 1.0);
  EXPECT_EQ(plot.grid.Get(3, 4), 0);
  EXPECT_EQ(plot.grid.Get(4, 4), 255);
  EXPECT_EQ(plot.grid.Get(5, 4), 255);
  EXPECT_EQ(plot.cursor.row, 5);
  EXPECT_EQ(buffer.Pixel(20, 20), kInk);  // cell (4, 4)
  EXPECT_EQ(buffer.Pixel(15, 20), kPaper);
  plot.grid.Set(4, 5, 9);
  PlotLine(plot, buffer, "0X1", kInk, 1.0);
  EXPECT_EQ(plot.grid.Get(4, 5), 9);  // "0" leaves the cell as it was
  EXPECT_EQ(plot.grid.Get(5, 5), 255);
  EXPECT_EQ(plot.grid.Get(6, 5), 255);
  EXPECT_EQ(plot.cursor.row, 6);
  PlotLine(plot, buffer, "", kInk, 1.0);
  EXPECT_EQ(plot.cursor.row, 6);  // an empty pattern does nothing
  // A pattern running past the grid's right edge writes only the cells inside it.
  MovePlotCursor(plot, 185, 104);
  PlotLine(plot, buffer, "1111111111", kInk, 1.0);
  EXPECT_EQ(plot.grid.Get(189, 104), 255);
}

TEST(ArcadePlotGrid, IfplotGetplotAndSetplotReachTheWholeGrid) {
  // The cell size in pixels used to be the bound, which with 5 x 5 cells reached only the
  // top-left 5 x 5 cells; the grid's size is the bound now.
  PlotGrid grid;
  struct Case {
    int64_t column, row, value;
    bool written;
  };
  const Case cases[] = {{0, 0, 1, true},   {189, 104, 2, true}, {100, 50, 255, true},
                        {7, 7, 0, true},   {190, 0, 1, false},  {0, 105, 1, false},
                        {-1, 3, 1, false}, {3, 3, 256, false},  {3, 4, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.column << "," << c.row << "," << c.value);
    EXPECT_EQ(SetPlotValue(grid, c.column, c.row, c.value), c.written);
    EXPECT_EQ(PlotHolds(grid, c.column, c.row, c.value), c.written);
    if (c.written) EXPECT_EQ(grid.Get(c.column, c.row), c.value);
  }
  EXPECT_FALSE(PlotHolds(grid, 3, 3, 256 + 0));
  EXPECT_TRUE(PlotHolds(grid, 3, 3, 0));
}

TEST(ArcadePlotGrid, PutplotDrawsAtTheUnscaledCellWithItsSizeScaled) {
  CellSize cell{5, 5};
  Bitmap picture(2, 2, kRed);
  picture.SetPixel(1, 1, 0xFFFF00FF);
  Bitmap buffer(30, 30, kPaper);
  PutPlot(cell, buffer, picture, 2, 1, 2.0);
  EXPECT_EQ(buffer.Pixel(10, 5), kRed);  // (2 x 5, 1 x 5), not scaled
  EXPECT_EQ(buffer.Pixel(11, 6), kRed);
  EXPECT_EQ(buffer.Pixel(12, 7), kPaper);  // magenta left out
  EXPECT_EQ(buffer.Pixel(14, 5), kPaper);  // 4 x 4 in all
}

TEST(ArcadePlotGrid, ScanplotEnlargesEachPixelIntoACell) {
  PlotState plot;
  plot.cell = {4, 4};
  Bitmap picture(2, 1, kPaper);
  picture.SetPixel(1, 0, kRed);
  Bitmap buffer(40, 40, kInk);
  std::vector<bool> shows;
  ScanPlot(plot, buffer, picture, 1, 2, kPaper, [&](bool rowDone) {
    shows.push_back(rowDone);
    return true;
  });
  EXPECT_EQ(plot.grid.Get(1, 2), 0);  // the page background colour
  EXPECT_EQ(plot.grid.Get(2, 2), 255);
  EXPECT_EQ(buffer.Pixel(4, 8), kPaper);
  EXPECT_EQ(buffer.Pixel(11, 11), kRed);
  EXPECT_EQ(buffer.Pixel(12, 8), kInk);
  EXPECT_EQ(shows, (std::vector<bool>{false, false, true}));
}

TEST(ArcadePlotGrid, ScanplotOfAHugePictureFarOutsideStaysInsideTheGrid) {
  PlotState plot;
  Bitmap picture(3000, 3000, kRed);
  Bitmap buffer(50, 50, kInk);
  int calls = 0;
  ScanPlot(plot, buffer, picture, 185, -2990, kPaper, [&](bool) {
    ++calls;
    return true;
  });
  EXPECT_EQ(plot.grid.Get(189, 0), 255);
  EXPECT_EQ(plot.grid.Get(184, 0), 0);
  EXPECT_LT(calls, 3000 * 20);  // only the pixels whose cells reach the grid or the buffer
  // A show step that asks to stop ends the scan at once.
  calls = 0;
  ScanPlot(plot, buffer, picture, 0, 0, kPaper, [&](bool) { return ++calls < 3; });
  EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace varneth
