// Copying, stretching, filling and framing on bitmaps, with magenta as the transparent colour.
#include "graphics/drawing.h"

#include <algorithm>
#include <cstring>

namespace varneth {
namespace {

// The part of `rect` inside a width x height picture, as [x0, x1) x [y0, y1).
struct Clip {
  int32_t x0, y0, x1, y1;
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
};
Clip ClipTo(const Bitmap& target, int64_t left, int64_t top, int64_t width, int64_t height) {
  auto clamp = [](int64_t v, int64_t hi) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, 0, hi));
  };
  return {clamp(left, target.Width()), clamp(top, target.Height()),
          clamp(left + width, target.Width()), clamp(top + height, target.Height())};
}

void FillArea(Bitmap& target, int64_t left, int64_t top, int64_t width, int64_t height,
              uint32_t colour) {
  Clip c = ClipTo(target, left, top, width, height);
  if (c.Empty()) return;
  for (int32_t y = c.y0; y < c.y1; ++y)
    std::fill(target.Row(y) + c.x0, target.Row(y) + c.x1, colour);
}

}  // namespace

void DrawPicture(const Bitmap& source, Bitmap& target, int32_t x, int32_t y, bool transparent) {
  if (source.IsEmpty() || target.IsEmpty()) return;
  Clip c = ClipTo(target, x, y, source.Width(), source.Height());
  if (c.Empty()) return;
  for (int32_t ty = c.y0; ty < c.y1; ++ty) {
    const uint32_t* src = source.Row(ty - y) + (c.x0 - x);
    uint32_t* dst = target.Row(ty) + c.x0;
    int32_t n = c.x1 - c.x0;
    if (!transparent) {
      std::memcpy(dst, src, static_cast<size_t>(n) * sizeof(uint32_t));
      continue;
    }
    for (int32_t i = 0; i < n; ++i)
      if (!IsMagenta(src[i])) dst[i] = src[i];
  }
}

namespace {

// Stretches `source` into `rect` of `target`, nearest pixel, clipped to the target; a source pixel
// for which `skip` holds leaves the target's pixel as it is.
template <typename Skip>
void StretchInto(const Bitmap& source, Bitmap& target, Rect rect, Skip skip) {
  Clip c = ClipTo(target, rect.left, rect.top, rect.width, rect.height);
  if (c.Empty()) return;
  std::vector<int32_t> columns(static_cast<size_t>(c.x1 - c.x0));
  for (int32_t tx = c.x0; tx < c.x1; ++tx)
    columns[static_cast<size_t>(tx - c.x0)] =
        static_cast<int32_t>((int64_t{tx} - rect.left) * source.Width() / rect.width);
  for (int32_t ty = c.y0; ty < c.y1; ++ty) {
    int32_t sy = static_cast<int32_t>((int64_t{ty} - rect.top) * source.Height() / rect.height);
    const uint32_t* src = source.Row(sy);
    uint32_t* dst = target.Row(ty) + c.x0;
    for (size_t i = 0; i < columns.size(); ++i) {
      uint32_t p = src[columns[i]];
      if (!skip(p)) dst[i] = p;
    }
  }
}

}  // namespace

void StretchPicture(const Bitmap& source, Bitmap& target, Rect rect, bool transparent) {
  if (source.IsEmpty() || target.IsEmpty() || rect.width <= 0 || rect.height <= 0) return;
  if (rect.width == source.Width() && rect.height == source.Height())
    return DrawPicture(source, target, rect.left, rect.top, transparent);
  StretchInto(source, target, rect,
              [transparent](uint32_t p) { return transparent && IsMagenta(p); });
}

void StretchPictureKeyed(const Bitmap& source, Bitmap& target, Rect rect, uint32_t key) {
  if (source.IsEmpty() || target.IsEmpty() || rect.width <= 0 || rect.height <= 0) return;
  key &= 0xFFFFFF;
  StretchInto(source, target, rect, [key](uint32_t p) { return (p & 0xFFFFFF) == key; });
}

void PlaceInRect(const Bitmap& source, Bitmap& target, Rect rect, bool transparent) {
  StretchPicture(source, target, rect, transparent);
}

void FillRect(Bitmap& target, Rect rect, uint32_t colour) {
  FillArea(target, rect.left, rect.top, rect.width, rect.height, colour);
}

void FrameRect(Bitmap& target, Rect rect, int32_t penWidth, uint32_t colour) {
  // In 64 bits: a game may place the rectangle anywhere, and its far edges must not wrap.
  const int64_t left = rect.left, top = rect.top, width = rect.width, height = rect.height;
  const int64_t pen = std::max(penWidth, 1);
  const int64_t w = std::min(pen, width), h = std::min(pen, height);
  FillArea(target, left, top, width, h, colour);
  FillArea(target, left, top + height - h, width, h, colour);
  FillArea(target, left, top, w, height, colour);
  FillArea(target, left + width - w, top, w, height, colour);
}

void HorizontalLine(Bitmap& target, int32_t x0, int32_t x1, int32_t y, int32_t penWidth,
                    uint32_t colour) {
  if (x1 < x0) std::swap(x0, x1);
  FillArea(target, x0, y, int64_t{x1} - x0 + 1, std::max(penWidth, 1), colour);
}

void Resize(Bitmap& target, int32_t width, int32_t height, uint32_t fill) {
  // A picture grown from a game's numbers stays within the pixel limit; only its area is
  // bounded, so that a tall canvas can still grow downwards.
  if (width > 0 && height > 0) {
    PictureSize size = ClampPictureSize(width, height, kMaxPicturePixels);
    width = size.width;
    height = size.height;
  }
  if (target.Width() == width && target.Height() == height) return;
  Bitmap resized(width, height, fill);
  DrawPicture(target, resized, 0, 0, false);
  target = std::move(resized);
}

std::vector<Rect> OutlineOf(const Bitmap& backdrop) {
  std::vector<Rect> rects;
  for (int32_t y = 0; y < backdrop.Height(); ++y) {
    const uint32_t* row = backdrop.Row(y);
    int32_t x = 0;
    while (x < backdrop.Width()) {
      bool solid = !IsMagenta(row[x]);
      int32_t start = x;
      while (x < backdrop.Width() && !IsMagenta(row[x]) == solid) ++x;
      if (solid) rects.push_back({start, y, x - start, 1});
    }
  }
  return rects;
}

void DrawPiece(const Bitmap& source, Rect from, Bitmap& target, Rect to, bool transparent) {
  if (source.IsEmpty() || target.IsEmpty() || from.width <= 0 || from.height <= 0 ||
      to.width <= 0 || to.height <= 0)
    return;
  if (from.width == to.width && from.height == to.height) {
    // One to one: the piece cut to the source, moved by the same amount on the target, then cut
    // to the target. The inner loop is the hot path of tiles and sprites.
    Clip s = ClipTo(source, from.left, from.top, from.width, from.height);
    if (s.Empty()) return;
    int64_t dx = int64_t{to.left} - from.left, dy = int64_t{to.top} - from.top;
    Clip t = ClipTo(target, s.x0 + dx, s.y0 + dy, int64_t{s.x1} - s.x0, int64_t{s.y1} - s.y0);
    if (t.Empty()) return;
    const int32_t n = t.x1 - t.x0;
    for (int32_t ty = t.y0; ty < t.y1; ++ty) {
      const uint32_t* src = source.Row(static_cast<int32_t>(ty - dy)) + (t.x0 - dx);
      uint32_t* dst = target.Row(ty) + t.x0;
      if (!transparent) {
        std::memcpy(dst, src, static_cast<size_t>(n) * sizeof(uint32_t));
        continue;
      }
      for (int32_t i = 0; i < n; ++i) {
        uint32_t p = src[i];
        if ((p & 0xFFFFFF) != kMagenta) dst[i] = p;
      }
    }
    return;
  }
  Clip t = ClipTo(target, to.left, to.top, to.width, to.height);
  if (t.Empty()) return;
  // Source column of every target column, or -1 where it falls outside the source.
  std::vector<int32_t> columns(static_cast<size_t>(t.x1 - t.x0));
  for (int32_t tx = t.x0; tx < t.x1; ++tx) {
    int64_t sx = from.left + (int64_t{tx} - to.left) * from.width / to.width;
    columns[static_cast<size_t>(tx - t.x0)] =
        sx >= 0 && sx < source.Width() ? static_cast<int32_t>(sx) : -1;
  }
  for (int32_t ty = t.y0; ty < t.y1; ++ty) {
    int64_t sy = from.top + (int64_t{ty} - to.top) * from.height / to.height;
    if (sy < 0 || sy >= source.Height()) continue;
    const uint32_t* src = source.Row(static_cast<int32_t>(sy));
    uint32_t* dst = target.Row(ty) + t.x0;
    for (size_t i = 0; i < columns.size(); ++i) {
      if (columns[i] < 0) continue;
      uint32_t p = src[columns[i]];
      if (!transparent || !IsMagenta(p)) dst[i] = p;
    }
  }
}

}  // namespace varneth
