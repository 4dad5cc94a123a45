// The shown text's listener and the words of a text as they are read out.
#include "present/text/shown_text.h"

#include "present/text/text_output.h"

namespace varneth {

// Does nothing when no listener is set; otherwise the listener gets the text unchanged, markup and
// links included.
void OfferShownText(Interpreter& in, std::string_view text) {
  ShownText& shown = in.Subsystem<ShownText>();
  if (shown.listener) shown.listener(in, text);
}

std::string SpokenText(std::string_view text) {
  constexpr char kSection = '\xA7';
  std::string spoken;
  bool blank = false;
  // A blank only raises a pending flag, and only once something has been spoken, so leading and
  // trailing blanks vanish and a run of blanks yields one space before the next kept character;
  // '^' is spoken as a comma.
  auto add = [&](std::string_view words) {
    for (char c : words) {
      if (c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == kSection || c == '~') {
        blank = !spoken.empty();
        continue;
      }
      if (blank) spoken += ' ';
      blank = false;
      spoken += c == '^' ? ',' : c;
    }
  };
  // The check comes before each piece, so one long link label can overshoot the limit; the final
  // resize cuts it back.
  while (!text.empty() && spoken.size() < kMaxSpokenChars) {
    // When TakeLink finds no link, `text` is untouched and the '@' falls through to be spoken as a
    // plain character; a '<' with no later '>' is kept the same way.
    if (text[0] == '@') {
      std::string_view rest = text;
      if (std::optional<InlineLink> link = TakeLink(rest)) {
        add(link->label);
        blank = !spoken.empty();
        text = rest;
        continue;
      }
    } else if (text[0] == '<') {
      size_t close = text.find('>');
      if (close != std::string_view::npos) {
        blank = !spoken.empty();
        text.remove_prefix(close + 1);
        continue;
      }
    } else if (text.substr(0, 6) == "&nbsp;") {
      blank = !spoken.empty();
      text.remove_prefix(6);
      continue;
    }
    add(text.substr(0, 1));
    text.remove_prefix(1);
  }
  if (spoken.size() > kMaxSpokenChars) spoken.resize(kMaxSpokenChars);
  return spoken;
}

}  // namespace varneth
