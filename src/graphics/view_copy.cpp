// Copying a view window out of a large picture: stretched or one to one, and out of a panorama
// that wraps round horizontally.
#include "graphics/view_copy.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace varneth {

void CopyView(const Bitmap& source, Rect from, Bitmap& target, Rect to, uint32_t outside) {
  if (target.IsEmpty() || from.width <= 0 || from.height <= 0 || to.width <= 0 || to.height <= 0)
    return;
  // The destination clipped to the target, in 64 bits: the rectangles come from game numbers.
  const int64_t x0 = std::max<int64_t>(to.left, 0);
  const int64_t y0 = std::max<int64_t>(to.top, 0);
  const int64_t x1 = std::min<int64_t>(int64_t{to.left} + to.width, target.Width());
  const int64_t y1 = std::min<int64_t>(int64_t{to.top} + to.height, target.Height());
  if (x0 >= x1 || y0 >= y1) return;
  const bool oneToOne = from.width == to.width && from.height == to.height;
  // The source column of every destination column; -1 where it falls outside the source.
  std::vector<int32_t> columns(static_cast<size_t>(x1 - x0));
  for (int64_t tx = x0; tx < x1; ++tx) {
    int64_t sx = from.left + (oneToOne ? tx - to.left : (tx - to.left) * from.width / to.width);
    columns[static_cast<size_t>(tx - x0)] =
        sx >= 0 && sx < source.Width() ? static_cast<int32_t>(sx) : -1;
  }
  // One to one, the source columns inside the picture form one run that is copied whole.
  int64_t runBegin = 0, runEnd = 0;
  if (oneToOne) {
    while (runBegin < x1 - x0 && columns[static_cast<size_t>(runBegin)] < 0) ++runBegin;
    runEnd = runBegin;
    while (runEnd < x1 - x0 && columns[static_cast<size_t>(runEnd)] >= 0) ++runEnd;
  }
  for (int64_t ty = y0; ty < y1; ++ty) {
    int64_t sy = from.top + (oneToOne ? ty - to.top : (ty - to.top) * from.height / to.height);
    uint32_t* dst = target.Row(static_cast<int32_t>(ty)) + x0;
    const size_t n = static_cast<size_t>(x1 - x0);
    if (sy < 0 || sy >= source.Height()) {
      std::fill(dst, dst + n, outside);
      continue;
    }
    const uint32_t* src = source.Row(static_cast<int32_t>(sy));
    if (oneToOne) {
      std::fill(dst, dst + runBegin, outside);
      if (runEnd > runBegin)
        std::memcpy(dst + runBegin, src + columns[static_cast<size_t>(runBegin)],
                    static_cast<size_t>(runEnd - runBegin) * sizeof(uint32_t));
      std::fill(dst + runEnd, dst + n, outside);
      continue;
    }
    for (size_t i = 0; i < n; ++i) dst[i] = columns[i] >= 0 ? src[columns[i]] : outside;
  }
}

bool CopyPanoramaView(const Bitmap& panorama, Rect view, Bitmap& target, Rect to,
                      uint32_t outside) {
  const int64_t wv = panorama.Width();
  const int64_t rest = view.left > wv - view.width ? wv - view.left : 0;
  if (rest <= 0) {
    CopyView(panorama, view, target, to, outside);
    return false;
  }
  // The first piece is as wide on the screen as in the panorama; the second fills the rest.
  const auto r = static_cast<int32_t>(std::min<int64_t>(rest, view.width));
  CopyView(panorama, {view.left, view.top, r, view.height}, target, {to.left, to.top, r, to.height},
           outside);
  CopyView(panorama, {0, view.top, view.width - r, view.height}, target,
           {static_cast<int32_t>(std::min<int64_t>(int64_t{to.left} + r, kMaxCoordinate)), to.top,
            to.width - r, to.height},
           outside);
  return true;
}

}  // namespace varneth
