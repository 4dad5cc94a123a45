// The command families of the screen effects, the drawing commands and the visor.
#pragma once

#include "engine/dispatcher.h"
#include "engine/interpreter.h"

namespace varneth {

// Filters, the negative, "flip", scrolling, rain, "altura=" and the drawing primitives.
void RegisterEffectsCommands(Dispatcher& dispatcher);
// The effects' run steps: the rain stops at a fresh run and at a display-model switch.
void RegisterEffectsRunSteps(Interpreter& in);
// The visor: "visor" and what steers it; InstallVisor (effects/visor.h) hands it the keys and
// the pointer.
void RegisterVisorCommands(Dispatcher& dispatcher);

}  // namespace varneth
