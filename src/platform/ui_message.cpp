// A message of the program's own, kept as its English source text and its arguments.
#include "platform/ui_message.h"

#include "platform/terminal_text.h"

namespace varneth {

std::string UiMessage::English() const { return FillPlaceholders(source, args); }

UiMessage Untranslated(std::string text) { return {"", "%1", {std::move(text)}}; }

}  // namespace varneth
