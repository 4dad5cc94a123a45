// Copying a view window out of a large picture: stretched or one to one, and out of a panorama
// that wraps round horizontally.
#pragma once

#include <cstdint>

#include "graphics/bitmap.h"
#include "graphics/drawing.h"

namespace varneth {

// Copies the rectangle `from` of `source` onto the rectangle `to` of `target`, stretched (nearest
// pixel) when their sizes differ, clipped to the target. Pixels of `from` that lie outside the
// source come out as `outside`. Nothing is drawn for an empty rectangle.
void CopyView(const Bitmap& source, Rect from, Bitmap& target, Rect to, uint32_t outside);

// The view (x, y, w, h) of a panorama whose right edge joins its left one, onto `to` of `target`.
// A view that reaches past the right edge is joined from two pieces: the panorama's end from x,
// then its start. Returns true when the view was joined.
bool CopyPanoramaView(const Bitmap& panorama, Rect view, Bitmap& target, Rect to, uint32_t outside);

}  // namespace varneth
