// varneth-tool's run through the player's window, rendered offscreen: screenshots and clicks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QTemporaryDir;

namespace varneth {

class HeadlessEventLoop;
class Player;

// The offscreen screen of the window's runs, large enough for a game and its backdrop.
inline constexpr int kDefaultScreenWidth = 1920, kDefaultScreenHeight = 1080;
inline constexpr int kMinScreenSide = 100, kMaxScreenSide = 8192;

// What the tool does in the window after the run: a click at a point of the window, a text
// typed into the input line and Enter, a key pressed and released, or a key held down for a
// while of game time.
struct WindowAction {
  enum class Kind { kClick, kType, kKey, kHold };
  Kind kind = Kind::kClick;
  int x = 0, y = 0;  // kClick: window coordinates; kHold: x is the milliseconds held
  std::string text;  // kType: the text, in the local encoding; kKey, kHold: the key's name
};

struct WindowRun {
  std::string ini;
  std::string script = "start";
  bool trace = false;
  int64_t forMs = -1;
  int64_t maxMs = -1;                 // --max-time
  std::string screenshot;             // empty: none
  std::string screenScreenshot;       // the whole screen, every visible window; empty: none
  std::vector<WindowAction> actions;  // in order
  std::string service;                // the online service's root; empty: the default
  int screenWidth = kDefaultScreenWidth, screenHeight = kDefaultScreenHeight;
  std::string serviceCa;       // --service-ca; empty: VARNETH_SERVICE_CA or none
  bool allowPrograms = false;  // --allow-programs
};

// Loads the game into the player's main window (offscreen unless QT_QPA_PLATFORM says
// otherwise), runs the script, performs the actions, writes the screenshot and shuts down as the
// player does. Returns the exit status.
int RunInWindow(const WindowRun& run);

// Before the application starts: the offscreen screen of the given size, described in a file of
// `folder` (unless QT_QPA_PLATFORM names another platform).
void UseOffscreenScreen(const QTemporaryDir& folder, int width, int height);

// Performs one action in the player's window as a person would; false for a key with no name.
bool PerformWindowAction(Player& player, HeadlessEventLoop& loop, const WindowAction& action);

}  // namespace varneth
