// Scrolling, mirroring, copies and swaps of the arcade buffers, and "getfoto".
#include "arcade/pixels/buffers.h"

#include <utility>

#include "arcade/pixels/arcade_numbers.h"
#include "graphics/picture_codecs.h"
#include "graphics/pixel_effects.h"
#include "platform/files.h"
#include "platform/game_sandbox.h"

namespace varneth {

bool ScrollArcade(Bitmap& buffer, std::string_view direction, Rect rect, int64_t step,
                  uint32_t fill, int32_t fontSize, double scale, PictureSize arcadeSize) {
  ScrollDirection d;
  // An unknown direction returns false before the rectangle or step are touched, so the buffer is
  // left as it was.
  if (direction.empty() || direction == "up")
    d = ScrollDirection::kUp;
  else if (direction == "down")
    d = ScrollDirection::kDown;
  else if (direction == "left")
    d = ScrollDirection::kLeft;
  else if (direction == "right")
    d = ScrollDirection::kRight;
  else
    return false;
  // Only an exact 0 is replaced: an arcade 320 wide at scale 2 gives a width of 640.
  if (rect.width == 0) rect.width = ScaledBy(arcadeSize.width, scale);
  if (rect.height == 0) rect.height = ScaledBy(arcadeSize.height, scale);
  if (step == 0) {
    // Trunc(f + (f div 2) x s), the halving toward zero.
    double v = static_cast<double>(fontSize) + static_cast<double>(fontSize / 2) * scale;
    // ScaledBy(1, v) truncates v toward zero and keeps it within the coordinate range.
    step = ScaledBy(1, v);
  }
  ScrollRect(buffer, d, rect, ClampCoordinate(step), fill, false);
  return true;
}

bool FlipArcade(Bitmap& buffer, std::string_view direction) {
  if (direction.empty() || direction == "horizontal" || direction == "H" || direction == "hrz") {
    FlipPicture(buffer, FlipDirection::kHorizontal);
    return true;
  }
  if (direction == "vertical" || direction == "V" || direction == "vrt") {
    FlipPicture(buffer, FlipDirection::kVertical);
    return true;
  }
  return false;
}

void CopyBufferArea(const Bitmap& from, Bitmap& to, std::optional<Rect> rect) {
  if (!rect) return DrawPicture(from, to, 0, 0, false);
  DrawPiece(from, *rect, to, *rect, false);
}

void SwapBufferAreas(Bitmap& buffer, Bitmap& backBuffer, std::optional<Rect> rect,
                     PictureSize arcadeSize, Bitmap& scratch) {
  Rect r = rect.value_or(Rect{0, 0, arcadeSize.width, arcadeSize.height});
  // The fast path needs no rectangle and both buffers exactly the arcade size. After std::swap the
  // back buffer holds the old front pixels, so copying it into scratch leaves scratch as the
  // header promises.
  if (!rect && buffer.Width() == backBuffer.Width() && buffer.Height() == backBuffer.Height() &&
      buffer.Width() == r.width && buffer.Height() == r.height) {
    std::swap(buffer, backBuffer);
    scratch = backBuffer;
    return;
  }
  // BufShp takes the rectangle's size, cut to what the buffer can give.
  Rect inside = ClipFilterRect(buffer, r.left, r.top, r.width, r.height);
  // This check comes after the clip, so an empty or negative rectangle returns with scratch
  // unchanged.
  if (r.width <= 0 || r.height <= 0) return;
  // The part of buffer inside the rectangle is saved before the next copy overwrites it;
  // reordering these steps would lose the front pixels.
  if (inside.width > 0 && inside.height > 0) {
    scratch = Bitmap(inside.width, inside.height);
    DrawPiece(buffer, inside, scratch, {0, 0, inside.width, inside.height}, false);
  } else {
    scratch.Clear();
  }
  DrawPiece(backBuffer, r, buffer, r, false);
  // When nothing of buffer lay inside, scratch is empty and the back buffer keeps its own pixels.
  if (!scratch.IsEmpty())
    DrawPiece(scratch, {0, 0, inside.width, inside.height}, backBuffer, inside, false);
}

std::optional<std::string> ArcadePhotoName(std::optional<std::string_view> registerValue) {
  std::string name = "foto.jpg";
  if (registerValue) {
    // "level" becomes "level.jpg"; "a.jpg" keeps its name, because the extension is cut and ".jpg"
    // added again below.
    name = *registerValue;
    if (name.find(".jpg") == std::string::npos) name += ".jpg";
  }
  size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  name += ".jpg";
  // An empty register value ends up as ".jpg" and is refused here, as are separators, drive
  // colons, ".." and embedded NULs.
  if (name == ".jpg" || name.find_first_of("/\\:") != std::string::npos ||
      name.find("..") != std::string::npos || name.find('\0') != std::string::npos)
    return std::nullopt;
  return name;
}

bool SaveArcadePhoto(const GameSandbox& files, const std::string& gameDir, std::string_view name,
                     const Bitmap& picture) {
  // Both checks come before any path is built, so a refused name never reaches the sandbox.
  if (picture.IsEmpty() || !StaysInsideFolder(name)) return false;
  std::optional<std::string> path = files.FileIn(gameDir, name);
  if (!path) return false;
  std::string jpeg = EncodeJpeg(picture);
  // An empty JPEG encoding counts as failure and nothing is written.
  return !jpeg.empty() && files.Write(*path, jpeg);
}

}  // namespace varneth
