// The running text the player shows (messages and text blocks), offered to one listener: the
// player's reading aloud. Nothing listens unless the player sets a listener.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/interpreter.h"

namespace varneth {

struct ShownText {
  // Called with the text as the game wrote it (Windows-1252, markup and links included). It must
  // return at once: the script waits for it.
  std::function<void(Interpreter&, std::string_view text)> listener;
};

// Hands a text that is about to be shown to the listener, if there is one.
void OfferShownText(Interpreter& in, std::string_view text);

// A spoken text is cut here: a game's text block may be any size.
inline constexpr size_t kMaxSpokenChars = 4000;

// The words of a shown text as they are read out: a link "@label|target|" is its label, the
// markup signs and HTML tags go, "&nbsp;" is a blank, and runs of blanks and line breaks become
// one blank. Empty when nothing is left to say.
std::string SpokenText(std::string_view text);

}  // namespace varneth
