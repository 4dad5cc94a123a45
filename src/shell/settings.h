// The settings file: read, padded to 110 lines, and its required integer lines checked.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/game_sandbox.h"
#include "platform/ui_message.h"

namespace varneth {

// The translation context of the load errors, which the player and the tool both say: their
// texts are marked QT_TRANSLATE_NOOP("GameLoad", ...).
inline constexpr char kLoadErrorContext[] = "GameLoad";

// A game that cannot be loaded: missing or unreadable files, or settings it cannot run with.
// what() is the message in English; the front-ends say Message() in the user's language.
class LoadError : public std::runtime_error {
 public:
  explicit LoadError(UiMessage message)
      : std::runtime_error(message.English()), message_(std::move(message)) {}
  // `source` marked in the "GameLoad" context, with %1 to %9 for `args`.
  LoadError(const char* source, std::vector<std::string> args)
      : LoadError(UiMessage{kLoadErrorContext, source, std::move(args)}) {}
  // A text that is said as it is in every language.
  explicit LoadError(const std::string& what) : LoadError(Untranslated(what)) {}

  const UiMessage& Message() const { return message_; }

 private:
  UiMessage message_;
};

constexpr size_t kSettingsLines = 110;

// Reads the settings file through the game's sandbox and pads it with empty lines to 110; throws
// LoadError naming the file (and the line) when it cannot be read or a required integer line is
// not an integer.
std::vector<std::string> LoadSettings(const GameSandbox& files, const std::string& path);

}  // namespace varneth
