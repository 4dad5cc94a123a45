// The state of the screen effects and the drawing commands: rain, scrolling, the plot grid and
// the pens, kept per interpreter.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/game_state.h"
#include "engine/interpreter.h"
#include "graphics/bitmap.h"
#include "present/screen/surface.h"

namespace varneth {

class Timer;

struct RainState {
  std::string picture;  // RainPicture: a ".bmp" in PictureDir
  std::string mask;     // RainMask: empty for none
  int64_t intervalMs = 40;
  int64_t rowsPerTick = 20;      // the tag of the timer, as the game set it
  std::unique_ptr<Timer> timer;  // Chuva, made on first use
  Bitmap background;             // BkTel: the screen frozen when the rain started
  Bitmap layer;                  // RainLayer: the rain picture, rotated down every tick
  Bitmap maskLayer;              // MaskLayer: the background with the mask drawn over it
  Bitmap compose;                // ComposeBuffer: where each frame is put together
};

struct EffectsState {
  RainState rain;
  bool rollOn = false;  // "rollon": scrolling up brings the top strip back at the bottom
  int32_t plotWidth = 5, plotHeight = 5;
  int32_t pixelSize = 1;
  std::array<ClickPoint, kSurfaceKindCount> pens{};  // by SurfaceKind
};

inline EffectsState& EffectsOf(Interpreter& in) { return in.Subsystem<EffectsState>(); }

// One tick of the rain: the frozen background, the rain layer and the mask composed onto the
// visible picture screen, then the rain layer rotated on.
void RainTick(Interpreter& in);
// Stops the rain timer (the last frame stays on the screen).
void StopRain(Interpreter& in);
bool RainRunning(Interpreter& in);

void RegisterScreenEffectCommands(Dispatcher& dispatcher);
void RegisterRainCommands(Dispatcher& dispatcher);
void RegisterDrawingCommands(Dispatcher& dispatcher);

}  // namespace varneth
