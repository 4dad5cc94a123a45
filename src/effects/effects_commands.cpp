#include "effects/effects.h"

namespace varneth {

void RegisterEffectsCommands(Dispatcher&) {}

}  // namespace varneth
