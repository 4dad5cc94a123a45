// Pictures of the arcade: loading them from the game folder, and rectangle copies between its
// surfaces.
#pragma once

#include <string>

#include "graphics/bitmap.h"
#include "graphics/drawing.h"

namespace varneth {

class Arcade;

// LoadArcadePicture: GameDir + name into `target`, opaque (magenta is the transparent colour of
// every arcade picture). An empty name clears the target. False when nothing could be loaded.
bool LoadArcadePicture(Arcade& a, const std::string& name, Bitmap& target);
// The rectangle `r` of `source` to the same rectangle of `target`, clipped to both.
void CopyArcadeRect(const Bitmap& source, Bitmap& target, Rect r);

}  // namespace varneth
