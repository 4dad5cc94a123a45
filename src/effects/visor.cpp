#include "effects/effects.h"

namespace varneth {

void RegisterVisorCommands(Dispatcher&) {}

}  // namespace varneth
