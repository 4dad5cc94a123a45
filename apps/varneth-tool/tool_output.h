// Where the tool's text goes: the trace on standard output, its own messages on standard error.
#pragma once

#include <string>
#include <string_view>

namespace varneth {

// One trace line. To a pipe or a file the bytes stay as the game wrote them (Windows-1252), since
// authors' tools compare them; to a terminal they come in the terminal's encoding.
void PrintTraceLine(std::string_view line);

// "varneth-tool: MESSAGE" on standard error, in the terminal's encoding; returns `status`.
int Fail(const std::string& message, int status = 2);

}  // namespace varneth
