// Where the other players running on this display have their windows: each player publishes
// its main window's place in a small file of the user's runtime folder, so that a second player
// can open where it does not cover the first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace varneth {

struct WindowPlace {
  int32_t left = 0, top = 0, width = 0, height = 0;
  friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

class PlayerWindows {
 public:
  // `display` names the display the windows are on (DISPLAY, or WAYLAND_DISPLAY); `folder` the
  // folder of the files (empty: $XDG_RUNTIME_DIR/varneth/windows, else a private folder in /tmp).
  explicit PlayerWindows(std::string display, std::string folder = {});
  ~PlayerWindows();  // withdraws this player's place
  PlayerWindows(const PlayerWindows&) = delete;
  PlayerWindows& operator=(const PlayerWindows&) = delete;

  // The places that the other running players published; the files of players that are gone
  // are removed on the way. At most kMaxPlayers are read.
  std::vector<WindowPlace> Others() const;
  // This player's place, replacing the one it published before.
  void Publish(const WindowPlace& place);
  void Withdraw();

  static constexpr size_t kMaxPlayers = 64;

 private:
  std::string folder_;
  std::string prefix_;  // the display's part of the file names
  std::string own_;     // this player's file; empty until published
};

}  // namespace varneth
