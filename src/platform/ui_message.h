// A message of the program's own, kept as its English source text and its arguments until a
// front-end says it in the user's language. No Qt here: the engine, the shell and the service's
// library build without it.
#pragma once

#include <string>
#include <vector>

// lupdate finds the texts marked with Qt's own macro name; without Qt the mark leaves the text as
// it is. The definition is Qt's, token for token, so that either may come first.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace varneth {

struct UiMessage {
  // The translation context and the English source, marked with QT_TRANSLATE_NOOP where they
  // are written; %1 to %9 stand for `args`, which are put in byte for byte (file names as the
  // command line gave them, a game's Windows-1252 text) and never translated.
  const char* context = "";
  const char* source = "";
  std::vector<std::string> args;

  // No message: what a step that did not fail returns.
  bool Empty() const { return source[0] == '\0'; }
  // The message in English, as every program without a translation says it.
  std::string English() const;
};

// A text that is already what it should say (an error of the system, a database's own message):
// it is shown as it is, in every language.
UiMessage Untranslated(std::string text);

}  // namespace varneth
