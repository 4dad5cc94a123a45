// What the effect and drawing commands share: the surfaces of each display model and the
// Monitor's scale.
#pragma once

#include <cstdint>

#include "engine/interpreter.h"
#include "graphics/bitmap.h"

namespace varneth {

// A script number times MonitorScale (1.0 outside model "4"), truncated toward zero and kept
// within +-kMaxCoordinate.
int32_t ScaledByMonitor(Interpreter& in, int64_t value);

// The off-screen surface of the current display model: ScreenBuffer ("1"), the model-3 canvas
// TelMod3 ("3") or MonitorBuffer ("4"); null in the other models.
Bitmap* ModelSurface(Interpreter& in);
// The map picture while the map page is shown (made when first needed), else null.
Bitmap* MapSurface(Interpreter& in);
// The current drawing target of the filters: the map picture while the map page is shown,
// otherwise the model's surface.
Bitmap* FilterTarget(Interpreter& in);

}  // namespace varneth
