// The state of the online client that the game's commands share: the multiplayer group the player
// is in and the chat's place in the group's messages.
#pragma once

#include <cstdint>
#include <string>

namespace varneth {
class Interpreter;
}

namespace varneth::online {

struct OnlineState {
  // No multiplayer request is sent while this is off; the local bookkeeping goes on regardless.
  bool MultiplayerOn = false;
  std::string MultiplayerGroup;  // set by a join, cleared by leaving
  std::string MultiplayerNick;   // set by a join, cleared by leaving
  std::string MultiplayerTag;    // a free text that goes with the player's position
  std::string MultiplayerError;  // the last error reply of the service
  // The number of the last chat message shown; a join starts the group's messages anew.
  int64_t ChatPosition = 0;
};

OnlineState& OnlineOf(Interpreter& in);

}  // namespace varneth::online
