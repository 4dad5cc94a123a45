// Effects on the pixels already in a picture: filters, the negative, mirroring, scrolling,
// rotating rows and keyed copies.
#include "graphics/pixel_effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "graphics/colour_text.h"

namespace varneth {
namespace {

uint32_t Red(uint32_t p) { return p >> 16 & 0xFF; }
uint32_t Green(uint32_t p) { return p >> 8 & 0xFF; }
uint32_t Blue(uint32_t p) { return p & 0xFF; }

// The pixels of `rect` (already clipped or not) as a picture of their own, and where they came
// from: the part outside `picture` is left out.
struct Piece {
  Bitmap pixels;
  int32_t left = 0, top = 0;
};
Piece CutPiece(const Bitmap& picture, int64_t x, int64_t y, int64_t width, int64_t height) {
  Piece piece;
  if (width <= 0 || height <= 0) return piece;
  Rect r = ClipFilterRect(picture, x, y, width, height);
  if (r.width <= 0 || r.height <= 0) return piece;
  piece.left = r.left;
  piece.top = r.top;
  piece.pixels = Bitmap(r.width, r.height);
  for (int32_t row = 0; row < r.height; ++row)
    std::memcpy(piece.pixels.Row(row), picture.Row(r.top + row) + r.left,
                static_cast<size_t>(r.width) * sizeof(uint32_t));
  return piece;
}

// The pixels of (x, y, width, height) drawn with their top-left corner moved by (dx, dy).
void MoveArea(Bitmap& picture, int64_t x, int64_t y, int64_t width, int64_t height, int64_t dx,
              int64_t dy) {
  Piece piece = CutPiece(picture, x, y, width, height);
  if (piece.pixels.IsEmpty()) return;
  DrawPicture(piece.pixels, picture, ClampCoordinate(piece.left + dx),
              ClampCoordinate(piece.top + dy), false);
}

void FillArea(Bitmap& picture, int64_t x, int64_t y, int64_t width, int64_t height,
              uint32_t colour) {
  if (width <= 0 || height <= 0) return;
  Rect r = ClipFilterRect(picture, x, y, width, height);
  FillRect(picture, r, colour);
}

// 0.3 r, 0.59 g and 0.11 b for every channel value, so that the grey of a pixel is the same sum
// of the same products as computed directly, at table speed.
struct GreyWeights {
  std::array<double, 256> red, green, blue;
  GreyWeights() {
    for (int i = 0; i < 256; ++i) {
      red[i] = 0.3 * i;
      green[i] = 0.59 * i;
      blue[i] = 0.11 * i;
    }
  }
};

void GreyRect(Bitmap& picture, int32_t intensity, Rect r) {
  static const GreyWeights w;
  // The grey of every possible rounded value plus the intensity, kept in range on the side the
  // intensity pushes (with no intensity the value is already in range).
  std::array<uint32_t, 256> shade;
  for (int32_t g = 0; g < 256; ++g) {
    int64_t v = int64_t{g} + intensity;
    if (intensity > 0 && v > 255) v = 255;
    if (intensity < 0 && v < 0) v = 0;
    uint32_t c = static_cast<uint32_t>(v) & 0xFF;
    shade[static_cast<size_t>(g)] = 0xFF000000u | c << 16 | c << 8 | c;
  }
  for (int32_t y = r.top; y < r.top + r.height; ++y) {
    uint32_t* p = picture.Row(y) + r.left;
    for (int32_t i = 0; i < r.width; ++i) {
      double g = w.red[Red(p[i])] + w.green[Green(p[i])] + w.blue[Blue(p[i])];
      // nearbyint rounds halves to the even neighbour in the default rounding mode.
      p[i] = shade[static_cast<size_t>(std::nearbyint(g))];
    }
  }
}

// The clamp of one channel value to [limit - intensity, limit] as a table.
std::array<uint32_t, 256> ChannelClamp(int64_t limit, int32_t intensity) {
  std::array<uint32_t, 256> out;
  for (int64_t c = 0; c < 256; ++c) {
    int64_t v = std::min(c, limit);
    if (intensity > 0 && v < limit - intensity) v = limit - intensity;
    // Limits from colours of more than six digits lie above 255; a channel stays a byte.
    out[static_cast<size_t>(c)] = static_cast<uint32_t>(std::clamp<int64_t>(v, 0, 255));
  }
  return out;
}

void ClampRect(Bitmap& picture, int64_t colour, int32_t intensity, Rect r) {
  std::array<uint32_t, 256> red = ChannelClamp(colour / 65536, intensity);
  std::array<uint32_t, 256> green = ChannelClamp(colour % 65536 / 256, intensity);
  std::array<uint32_t, 256> blue = ChannelClamp(colour % 256, intensity);
  for (int32_t y = r.top; y < r.top + r.height; ++y) {
    uint32_t* p = picture.Row(y) + r.left;
    for (int32_t i = 0; i < r.width; ++i)
      p[i] = 0xFF000000u | red[Red(p[i])] << 16 | green[Green(p[i])] << 8 | blue[Blue(p[i])];
  }
}

}  // namespace

Rect ClipFilterRect(const Bitmap& picture, int64_t x, int64_t y, int64_t width, int64_t height) {
  if (width == 0) width = int64_t{picture.Width()} - x;
  if (height == 0) height = int64_t{picture.Height()} - y;
  int64_t x0 = std::clamp<int64_t>(x, 0, picture.Width());
  int64_t y0 = std::clamp<int64_t>(y, 0, picture.Height());
  int64_t x1 = std::clamp<int64_t>(x + std::max<int64_t>(width, 0), 0, picture.Width());
  int64_t y1 = std::clamp<int64_t>(y + std::max<int64_t>(height, 0), 0, picture.Height());
  if (x1 <= x0 || y1 <= y0) return {static_cast<int32_t>(x0), static_cast<int32_t>(y0), 0, 0};
  return {static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
          static_cast<int32_t>(y1 - y0)};
}

int64_t FilterColourOf(std::string_view text) {
  return static_cast<int32_t>(ParseColourText(text, ColourForm::kNumber).value_or(0));
}

void ApplyColorFilter(Bitmap& picture, int64_t colour, int32_t intensity, Rect rect) {
  Rect r = ClipFilterRect(picture, rect.left, rect.top, rect.width, rect.height);
  if (colour < 0 || r.width <= 0 || r.height <= 0) return;
  if (colour == 0) return GreyRect(picture, intensity, r);
  ClampRect(picture, colour, intensity, r);
}

void ApplyNegative(Bitmap& picture, Rect rect) {
  Rect r = ClipFilterRect(picture, rect.left, rect.top, rect.width, rect.height);
  if (r.width <= 0 || r.height <= 0) return;
  std::array<uint32_t, 256> map;
  for (uint32_t c = 0; c < 256; ++c) map[c] = c < 128 ? c + 128 : 256 - c;
  for (int32_t y = r.top; y < r.top + r.height; ++y) {
    uint32_t* p = picture.Row(y) + r.left;
    for (int32_t i = 0; i < r.width; ++i)
      p[i] = 0xFF000000u | map[Red(p[i])] << 16 | map[Green(p[i])] << 8 | map[Blue(p[i])];
  }
}

void FlipPicture(Bitmap& picture, FlipDirection direction) {
  int32_t w = picture.Width(), h = picture.Height();
  if (direction == FlipDirection::kHorizontal) {
    for (int32_t y = 0; y < h; ++y) std::reverse(picture.Row(y), picture.Row(y) + w);
    return;
  }
  for (int32_t y = 0; y < h / 2; ++y)
    std::swap_ranges(picture.Row(y), picture.Row(y) + w, picture.Row(h - 1 - y));
}

void ScrollRect(Bitmap& picture, ScrollDirection direction, Rect rect, int32_t step, uint32_t fill,
                bool rotate) {
  int64_t x = rect.left, y = rect.top, w = rect.width, h = rect.height, s = step;
  switch (direction) {
    case ScrollDirection::kUp: {
      Piece strip;
      if (rotate) strip = CutPiece(picture, x, y, w, s);
      MoveArea(picture, x, y + s, w, h - s, 0, -s);
      FillArea(picture, x, y + h - s, w, s, fill);
      if (!strip.pixels.IsEmpty())
        DrawPicture(strip.pixels, picture, strip.left, ClampCoordinate(strip.top + h - s), false);
      break;
    }
    case ScrollDirection::kDown:
      MoveArea(picture, x, y, w, h - s, 0, s);
      FillArea(picture, x, y, w, s, fill);
      break;
    case ScrollDirection::kLeft:
      MoveArea(picture, x + s, y, w - s, h, -s, 0);
      FillArea(picture, x + w - s, y, s, h, fill);
      break;
    case ScrollDirection::kRight:
      MoveArea(picture, x, y, w - s, h, s, 0);
      FillArea(picture, x, y, s, h, fill);
      break;
  }
}

void RotateRowsDown(Bitmap& picture, int64_t rows) {
  int64_t h = picture.Height();
  if (h <= 0) return;
  int64_t s = (rows % h + h) % h;
  if (s == 0) return;
  size_t shift = static_cast<size_t>(s) * static_cast<size_t>(picture.Width());
  uint32_t* begin = picture.Data();
  uint32_t* end = begin + static_cast<size_t>(h) * static_cast<size_t>(picture.Width());
  std::rotate(begin, end - shift, end);
}

void DrawPictureKeyed(const Bitmap& source, Bitmap& target, int32_t x, int32_t y, uint32_t key) {
  if (source.IsEmpty() || target.IsEmpty()) return;
  Rect r = ClipFilterRect(target, x, y, source.Width(), source.Height());
  if (r.width <= 0 || r.height <= 0) return;
  key &= 0xFFFFFF;
  for (int32_t ty = r.top; ty < r.top + r.height; ++ty) {
    const uint32_t* src = source.Row(ty - y) + (r.left - x);
    uint32_t* dst = target.Row(ty) + r.left;
    for (int32_t i = 0; i < r.width; ++i)
      if ((src[i] & 0xFFFFFF) != key) dst[i] = src[i];
  }
}

}  // namespace varneth
