// The command that opens a file at a line in the user's editor ($VISUAL or $EDITOR).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varneth {

// Splits a command as a shell would for simple quoting: blanks separate words, '...' keeps
// everything, "..." keeps everything but a backslash before " \ $ or `, and a backslash outside
// quotes keeps the next character. Nothing for an unclosed quote or a trailing backslash; no
// expansion of any kind.
std::optional<std::vector<std::string>> SplitCommandWords(std::string_view command);

// The program and arguments that open `file` at `line` (from 1) in `editor`, the value of $VISUAL
// or $EDITOR: with the line in the editor's own form where the editor is known ("+N file",
// "file:N", "--line N file"), the file alone otherwise. Empty when `editor` names no program.
std::vector<std::string> EditorCommand(std::string_view editor, const std::string& file, int line);

}  // namespace varneth
