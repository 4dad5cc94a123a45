// varneth-tool replay: a recorded walkthrough played again headless, in game time, in the
// player's window rendered offscreen, and its trace compared with the recorded one.
#pragma once

#include <string>
#include <vector>

namespace varneth {

// `args`: WALK [GAME] and the options. Returns the exit status: 0 when the trace is the
// recorded one (or --update wrote the new one), 1 at the first difference (reported on standard
// output), 2 when the walkthrough or the game cannot be read.
int Replay(const std::vector<std::string>& args);

}  // namespace varneth
