// Music and sound effects as the rest of the player asks for them.
#pragma once

#include <string_view>

#include "engine/interpreter.h"

namespace varneth {

// Plays a ".wav" file of the game folder: in the background, or until it ends when `wait` is
// set. A missing file or a machine without sound plays nothing.
void PlayWave(Interpreter& in, std::string_view fileName, bool wait);

}  // namespace varneth
