// The drawing surface of the current display model: where a drawing command draws, what the player
// sees of it, the font it writes with and the scale of its coordinates. A command asks for it once
// instead of telling the models apart.
#pragma once

#include "engine/interpreter.h"
#include "graphics/bitmap.h"
#include "present/screen/areas.h"

namespace varneth {

// The models that draw on a surface of their own: "1", "3" and "4".
enum class SurfaceKind { kScreen, kCanvas, kMonitor };
inline constexpr size_t kSurfaceKindCount = 3;

struct DrawingSurface {
  SurfaceKind kind = SurfaceKind::kScreen;
  // The off-screen picture that drawing commands change: ScreenBuffer, TelMod3, MonitorBuffer.
  // Null in a model that draws on no surface ("0", "2" and any unknown model).
  Bitmap* buffer = nullptr;
  // The picture the player sees, which the end of a run or "refresh" copies the buffer to: Tela,
  // Tela3, the Monitor's canvas.
  Bitmap* visible = nullptr;
  // The font that the surface writes with.
  const FontSpec* font = nullptr;
  // Game coordinates times this are surface pixels: the Monitor enlarges its canvas.
  double scale = 1.0;

  explicit operator bool() const { return buffer != nullptr; }
  size_t Index() const { return static_cast<size_t>(kind); }
};

DrawingSurface CurrentSurface(Interpreter& in);

}  // namespace varneth
