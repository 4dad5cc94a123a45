// The command families of the screen effects and the drawing commands, gathered for the wiring.
#include "effects/effects.h"
#include "effects/effects_state.h"

namespace varneth {

void RegisterEffectsCommands(Dispatcher& dispatcher) {
  RegisterScreenEffectCommands(dispatcher);
  RegisterRainCommands(dispatcher);
  RegisterDrawingCommands(dispatcher);
}

}  // namespace varneth
