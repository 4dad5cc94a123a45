// Where the tool's text goes: the trace on standard output, its own messages on standard error.
#include "tool_output.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <set>

#include "platform/terminal_text.h"

namespace varneth {

void PrintTraceLine(std::string_view line) {
  static const bool toTerminal = ::isatty(STDOUT_FILENO) == 1;
  if (toTerminal) {
    const std::string shown = InLocaleEncoding(Cp1252Characters(line));
    std::fwrite(shown.data(), 1, shown.size(), stdout);
  } else {
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  std::fputc('\n', stdout);
}

int Fail(const std::string& message, int status) {
  std::fprintf(stderr, "varneth-tool: %s\n", MessageForTerminal(message).c_str());
  return status;
}

ConsentShell::Decision ToolProgramDecision(bool allowPrograms) {
  if (allowPrograms) return [](const ProgramRequest&) { return true; };
  auto named = std::make_shared<std::set<std::string>>();
  return [named](const ProgramRequest& request) {
    if (named->insert(ConsentKey(request)).second) {
      std::string what = request.program;
      if (!request.parameters.empty()) what += " " + request.parameters;
      Fail(std::string(request.kind == ProgramRequest::Kind::kRun ? "did not run "
                                                                  : "did not open ") +
           what + " (the game's programs run only with --allow-programs)");
    }
    return false;
  };
}

}  // namespace varneth
