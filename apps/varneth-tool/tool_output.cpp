// Where the tool's text goes: the trace on standard output, its own messages on standard error.
#include "tool_output.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <set>

#include "platform/terminal_text.h"
#if VARNETH_TOOL_WINDOW
#include "platform/qt/ui_language.h"
#endif

namespace varneth {

void PrintTraceLine(std::string_view line) {
  // Whether standard output is a terminal is checked once, at the first trace line, and kept for
  // the whole process.
  static const bool toTerminal = ::isatty(STDOUT_FILENO) == 1;
  if (toTerminal) {
    // The line's Windows-1252 bytes are read as characters and re-encoded for the terminal's
    // locale.
    const std::string shown = InLocaleEncoding(Cp1252Characters(line));
    std::fwrite(shown.data(), 1, shown.size(), stdout);
  } else {
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  // The newline is added in both cases, so `line` itself carries none.
  std::fputc('\n', stdout);
}

int Fail(const std::string& message, int status) {
  std::fprintf(stderr, "varneth-tool: %s\n", MessageForTerminal(message).c_str());
  return status;
}

std::string ToolText(const char* source, std::initializer_list<std::string_view> args) {
#if VARNETH_TOOL_WINDOW
  // The window build translates through the UI language; the other only fills %1 to %9 in the
  // English source.
  return UiText("varneth-tool", source, args);
#else
  return FillPlaceholders(source, args);
#endif
}

std::string ToolText(const UiMessage& message) {
#if VARNETH_TOOL_WINDOW
  return UiText(message);
#else
  return message.English();
#endif
}

ConsentShell::Decision ToolProgramDecision(bool allowPrograms) {
  if (allowPrograms) return [](const ProgramRequest&) { return true; };
  // The set is shared, so every copy of the returned decision remembers the same programs already
  // reported.
  auto named = std::make_shared<std::set<std::string>>();
  return [named](const ProgramRequest& request) {
    // `insert` reports true only for a ConsentKey not seen before, so each program is named once.
    if (named->insert(ConsentKey(request)).second) {
      std::string what = request.program;
      if (!request.parameters.empty()) what += " " + request.parameters;
      Fail(
          request.kind == ProgramRequest::Kind::kRun
              ? ToolText(QT_TRANSLATE_NOOP(
                             "varneth-tool",
                             "did not run %1 (the game's programs run only with --allow-programs)"),
                         {what})
              : ToolText(
                    QT_TRANSLATE_NOOP(
                        "varneth-tool",
                        "did not open %1 (the game's programs run only with --allow-programs)"),
                    {what}));
    }
    // Every request is refused, whether reported now or before.
    return false;
  };
}

}  // namespace varneth
