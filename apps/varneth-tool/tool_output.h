// Where the tool's text goes: the trace on standard output, its own messages on standard error.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#if VARNETH_TOOL_WINDOW
#include <QtGlobal>
#endif
// Without Qt the tool speaks English: its texts are marked all the same.
#include "platform/program_consent.h"
#include "platform/ui_message.h"

namespace varneth {

// One trace line. To a pipe or a file the bytes stay as the game wrote them (Windows-1252), since
// authors' tools compare them; to a terminal they come in the terminal's encoding.
void PrintTraceLine(std::string_view line);

// "varneth-tool: MESSAGE" on standard error, in the terminal's encoding; returns `status`.
int Fail(const std::string& message, int status = 2);

// A text of the tool (marked with QT_TRANSLATE_NOOP("varneth-tool", ...)) in the user's
// language, UTF-8, with %1 to %9 replaced by `args` byte for byte.
std::string ToolText(const char* source, std::initializer_list<std::string_view> args = {});
// A message kept by code without Qt (a load error) in the user's language.
std::string ToolText(const UiMessage& message);
// The tool runs a game's programs, and opens its files and addresses, only with
// --allow-programs. Without it a request acts as a program that could not be started, and one
// line on standard error names it and the option, once for each program.
ConsentShell::Decision ToolProgramDecision(bool allowPrograms);

}  // namespace varneth
