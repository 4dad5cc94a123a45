// varneth-tool's run through the player's window, rendered offscreen: screenshots and clicks.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace varneth {

struct WindowRun {
  std::string ini;
  std::string script = "start";
  bool trace = false;
  int64_t forMs = -1;
  std::string screenshot;                   // empty: none
  std::vector<std::pair<int, int>> clicks;  // window coordinates, in order
};

// Loads the game into the player's main window (offscreen unless QT_QPA_PLATFORM says
// otherwise), runs the script, performs the clicks, writes the screenshot and shuts down as the
// player does. Returns the exit status.
int RunInWindow(const WindowRun& run);

}  // namespace varneth
