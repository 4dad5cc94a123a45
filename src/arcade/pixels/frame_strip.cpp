// Frame strips, the pixel-exact hit test and the background window.
#include "arcade/pixels/frame_strip.h"

#include "graphics/drawing.h"

namespace varneth {

StripDirection StripDirectionNamed(std::string_view direction) {
  // Only "v", "V" and "vertical" choose vertical; anything else, empty included, is horizontal.
  return direction == "v" || direction == "V" || direction == "vertical"
             ? StripDirection::kVertical
             : StripDirection::kHorizontal;
}

ArcadeFailure SetStripLayout(FrameStrip& strip, int64_t count, StripDirection direction) {
  // The count is stored even when it is 0; DivisionByZero then returns with the cell sizes from
  // the previous layout.
  strip.count = ClampCoordinate(count);
  strip.direction = direction;
  if (strip.count == 0) return DivisionByZero();
  if (direction == StripDirection::kHorizontal) {
    // Integer division: a strip 100 wide with 3 frames gets cells 33 wide, and the last column is
    // never shown.
    strip.cellWidth = strip.picture.Width() / strip.count;
    strip.cellHeight = strip.picture.Height();
  } else {
    strip.cellWidth = strip.picture.Width();
    strip.cellHeight = strip.picture.Height() / strip.count;
  }
  return std::nullopt;
}

void DrawFrame(const FrameStrip& strip, Bitmap& buffer, int64_t index, int64_t x, int64_t y,
               std::optional<int64_t> width, std::optional<int64_t> height) {
  // An index outside 0 to count - 1 draws nothing, so a count of 0 draws nothing at all.
  if (index < 0 || index >= strip.count) return;
  const int64_t cw = strip.cellWidth, ch = strip.cellHeight;
  // Frame 2 of 33-wide cells starts at x 66 in the strip.
  Rect from = strip.direction == StripDirection::kHorizontal
                  ? Rect{ClampCoordinate(index * cw), 0, strip.cellWidth, strip.cellHeight}
                  : Rect{0, ClampCoordinate(index * ch), strip.cellWidth, strip.cellHeight};
  DrawPiece(strip.picture, from, buffer,
            {ClampCoordinate(x), ClampCoordinate(y), ClampCoordinate(width.value_or(cw)),
             ClampCoordinate(height.value_or(ch))},
            true);
}

bool FrameHit(const FrameStrip& strip, int64_t x, int64_t y, int64_t frame, int64_t left,
              int64_t top) {
  // In 64 bits from clamped numbers: no sum of them can wrap.
  int64_t px = int64_t{ClampCoordinate(x)} - ClampCoordinate(left);
  int64_t py = int64_t{ClampCoordinate(y)} - ClampCoordinate(top);
  // The frame number shifts the point into that frame's cell: x 5, left 0, frame 2, cells 33 wide
  // give px 71.
  if (strip.direction == StripDirection::kHorizontal)
    px += int64_t{ClampCoordinate(frame)} * strip.cellWidth;
  else
    py += int64_t{ClampCoordinate(frame)} * strip.cellHeight;
  // A point off the strip picture is never a hit.
  if (px < 0 || py < 0 || px >= strip.picture.Width() || py >= strip.picture.Height()) return false;
  // Magenta counts as transparent, so only a non-magenta pixel is a hit.
  return !IsMagenta(strip.picture.Pixel(static_cast<int32_t>(px), static_cast<int32_t>(py)));
}

void DrawBackground(const Bitmap& background, Bitmap& buffer, int64_t x, int64_t y, int64_t width,
                    int64_t height, int64_t sourceX, int64_t sourceY, double scale) {
  // The source rectangle is read unscaled while the destination is scaled: width 100 at scale 2
  // covers 200 pixels of the buffer.
  DrawPiece(background,
            {ClampCoordinate(sourceX), ClampCoordinate(sourceY), ClampCoordinate(width),
             ClampCoordinate(height)},
            buffer, ScaledRect(x, y, width, height, scale), false);
}

}  // namespace varneth
