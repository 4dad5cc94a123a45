// The object display: the grid of clickable object tiles, and where the last one stood.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/interpreter.h"
#include "graphics/bitmap.h"

namespace varneth {

// The rectangle and column count of the last object display. The Monitor replaces the first
// four by their scaled values.
struct ObjectGrid {
  int32_t left = 0, top = 0, width = 0, height = 0, columns = 0;
};

// The tiles of a grid: each object at `place`, in table order, gets a `cell` x `cell` square at
// (x, y) from the grid's top-left corner, `columns` to a row, while y < `height` (y <= `height`
// with `lastRowMayTouch`). `tile` receives the object's record index and the square's offsets;
// `rowDone` is called after each tile that fills a row.
// The walk is bounded by the number of objects whatever the numbers, and sums are made in 64
// bits.
template <typename Tile, typename RowDone>
void WalkObjectGrid(const std::vector<size_t>& objects, int64_t cell, int64_t columns,
                    int64_t height, bool lastRowMayTouch, Tile tile, RowDone rowDone) {
  int64_t x = 0, y = 0;
  const int64_t rowEnd = cell * columns;
  for (size_t index : objects) {
    if (lastRowMayTouch ? y > height : y >= height) break;
    tile(index, x, y);
    x += cell;
    if (x >= rowEnd) {
      x = 0;
      y += cell;
      rowDone();
    }
  }
}

// The picture of an object tile loaded into `tile` (a fresh picture for each object, so that an
// object without a picture shows nothing rather than its neighbour's).
void LoadTilePicture(Interpreter& in, const std::string& name, Bitmap& tile);

}  // namespace varneth
