// Text for people: the program's own messages and the trace, in the encoding of the terminal.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace varneth {

// The characters of a message put together from bytes of two origins: a valid UTF-8 sequence of
// two or more bytes stays UTF-8 (a file name as the command line gave it), and any other byte is
// Windows-1252 (text from a game). Control characters other than tab and line end become "\xNN"
// escapes, so that no raw byte of a stranger's file reaches a screen.
std::u32string MessageCharacters(std::string_view bytes);

// The characters of Windows-1252 text (the trace), control characters escaped as above.
std::u32string Cp1252Characters(std::string_view bytes);

// The characters in the encoding of the user's locale (LC_ALL, LC_CTYPE, LANG), whatever locale
// the program itself runs in; a character that encoding lacks becomes '?'.
std::string InLocaleEncoding(std::u32string_view text);

// A message of the program, ready for standard error.
std::string MessageForTerminal(std::string_view bytes);

// `pattern` with %1 to %9 replaced in one pass by `args` as they are: a translated message with
// file names and a game's bytes put in, none of them read as a pattern again.
std::string FillPlaceholders(std::string_view pattern,
                             std::initializer_list<std::string_view> args);
std::string FillPlaceholders(std::string_view pattern, const std::vector<std::string>& args);

}  // namespace varneth
