// The frame strip of "frame" with its pixel-exact hit test "bateu?"/"iftransp=", and the
// background window of "fundo".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "arcade/pixels/arcade_numbers.h"
#include "graphics/bitmap.h"

namespace varneth {

enum class StripDirection { kHorizontal, kVertical };

// BufFrm with StripName, StripCount, StripDirection and StripCellSize.
struct FrameStrip {
  std::string name;
  Bitmap picture;
  int32_t count = 0;
  StripDirection direction = StripDirection::kHorizontal;
  int32_t cellWidth = 0, cellHeight = 0;
};

// "v", "V" or "vertical" stack the frames; anything else lays them side by side.
StripDirection StripDirectionNamed(std::string_view direction);

// The loading form of "frame", after the handler loaded the picture into strip.picture when its
// name differed from strip.name: the count (empty or not an integer: 1), the direction and the
// cell size. A count of 0 fails as a division by zero, with count and direction already taken.
ArcadeFailure SetStripLayout(FrameStrip& strip, int64_t count, StripDirection direction);

// The drawing form of "frame": frame `index` (nothing unless 0 <= index < count) drawn straight
// from the strip with magenta left out, stretched into (x, y, width, height) of the buffer, not
// scaled; width and height default to the cell size.
void DrawFrame(const FrameStrip& strip, Bitmap& buffer, int64_t index, int64_t x, int64_t y,
               std::optional<int64_t> width, std::optional<int64_t> height);

// "bateu?", "iftransp=": whether the point (x, y) lies on a pixel of frame `frame` that is not
// magenta, the frame drawn unscaled with its top-left corner at (left, top). A point that falls
// outside the strip's picture is no hit: nothing beyond the picture is read.
bool FrameHit(const FrameStrip& strip, int64_t x, int64_t y, int64_t frame, int64_t left,
              int64_t top);

// "fundo": the rectangle (source x, source y, width, height) of the background picture copied
// opaquely, stretched, onto (x, y, width, height) x scale of the buffer. Parts of the source
// rectangle outside the picture leave the buffer as it was.
void DrawBackground(const Bitmap& background, Bitmap& buffer, int64_t x, int64_t y, int64_t width,
                    int64_t height, int64_t sourceX, int64_t sourceY, double scale);

}  // namespace varneth
