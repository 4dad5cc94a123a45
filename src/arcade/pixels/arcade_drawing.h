// The drawing state of the arcade that lives as long as the program: the plot grid, tiles and
// map, sprites, the frame strip, the background and the pixel pen. The arcade's state holds one.
#pragma once

#include <cstdint>
#include <string>

#include "arcade/pixels/figures.h"
#include "arcade/pixels/frame_strip.h"
#include "arcade/pixels/plot_grid.h"
#include "arcade/pixels/sprites.h"
#include "arcade/pixels/tile_map.h"
#include "graphics/bitmap.h"

namespace varneth {

struct ArcadeDrawing {
  PlotState plot;
  Bitmap tileSet;  // TMtls: tile n is (n x cell width, 0, cell width, cell height)
  TileMap tileMap;
  SpriteList sprites;
  FrameStrip strip;  // BufFrm
  std::string backgroundName;
  Bitmap background;      // BufFnd
  int32_t pixelSize = 1;  // ArcadePixelSize
  ArcadePen pen;
};

}  // namespace varneth
