// Where the player keeps the programs that a game may always run: its own configuration, per
// game.
#pragma once

#include <string>

#include "platform/program_consent.h"
#include "player/widgets/player_menu.h"

namespace varneth {

// "Always for this game" answers, as a list in the game's group of the player's preferences
// (the game in play when asked: PlayerPreferences::SetGame).
class PreferencesConsentMemory : public ConsentMemory {
 public:
  explicit PreferencesConsentMemory(PlayerPreferences& preferences) : preferences_(preferences) {}
  bool AlwaysAllowed(const std::string& key) override;
  void AllowAlways(const std::string& key) override;

 private:
  PlayerPreferences& preferences_;
};

}  // namespace varneth
