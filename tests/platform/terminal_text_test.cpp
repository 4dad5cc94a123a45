// Text for people: game bytes and command-line names read right, no control byte let through.
#include "platform/terminal_text.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace varneth {
namespace {

// Each case's bytes go through MessageCharacters: a run that forms valid UTF-8 gives its one
// character and any other byte its Windows-1252 character, so the overlong "\xC0\xAF" gives À and
// ¯, and the surrogate "\xED\xA0\x80" gives í, a no-break space and the euro sign of 0x80.
TEST(TerminalText, MessagesReadUtf8SequencesAsSuchAndOtherBytesAsWindows1252) {
  struct Case {
    const char* what;
    std::string bytes;
    std::u32string characters;
  };
  // Tab and line end pass as they are, while other control bytes, DEL and the two bytes
  // Windows-1252 leaves undefined become the four characters "\xNN" with upper-case digits.
  const Case cases[] = {
      {"plain", "abc", U"abc"},
      {"game text",
       "N\xE3o \x93"
       "casa\x94 \x80",
       U"N\u00E3o \u201Ccasa\u201D \u20AC"},
      {"a UTF-8 name", "pasta-a\xC3\xA7\xC3\xA3o/", U"pasta-a\u00E7\u00E3o/"},
      {"a lone lead byte", "\xC3 fim", U"\u00C3 fim"},
      {"an overlong form", "\xC0\xAF", U"\u00C0\u00AF"},
      {"a surrogate", "\xED\xA0\x80", U"\u00ED\u00A0\u20AC"},
      {"tab and line end stay", "a\tb\n", U"a\tb\n"},
      {"control bytes", std::string("\x1B[31m\0\r", 7), U"\\x1B[31m\\x00\\x0D"},
      {"undefined in Windows-1252", "\x81\x9D", U"\\x81\\x9D"},
      {"DEL", "\x7F", U"\\x7F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MessageCharacters(c.bytes), c.characters);
  }
}

TEST(TerminalText, TheTraceIsWindows1252Throughout) {
  // Here even a valid UTF-8 pair is read byte by byte: C3 A7 gives Ã and §, not ç.
  EXPECT_EQ(Cp1252Characters("a\xC3\xA7\xE3o\x1B"), U"a\u00C3\u00A7\u00E3o\\x1B");
}

// The test runs in LC_ALL=C.UTF-8 (see CMakeLists.txt).
TEST(TerminalText, ComesInTheLocalesEncoding) {
  // In a UTF-8 locale, "\xEA" and "\x80" are not UTF-8, so they become ê and € written as UTF-8,
  // while the UTF-8 ç passes unchanged.
  EXPECT_EQ(MessageForTerminal("tr\xEAs \x80 \xC3\xA7"), "tr\xC3\xAAs \xE2\x82\xAC \xC3\xA7");
  EXPECT_EQ(InLocaleEncoding(U"\U0001F600"), "\xF0\x9F\x98\x80");
}

TEST(TerminalText, PlaceholdersAreFilledInOnePassWithTheBytesAsTheyAre) {
  struct Case {
    const char* what;
    std::string pattern;
    std::vector<std::string_view> args;
    std::string filled;
  };
  // Each %N is filled from the arguments as given, with no second look at what was put in; %N
  // beyond the argument count, %0, a lone % and % before a letter stay literally.
  const Case cases[] = {
      {"in order", "cannot copy %1 into %2.", {"a", "b"}, "cannot copy a into b."},
      {"out of order", "%2 em %1", {"a", "b"}, "b em a"},
      {"twice", "%1%1", {"x"}, "xx"},
      // A file name or a game's text holding a placeholder is not read as one.
      {"an argument with a placeholder", "%1 and %2", {"%2", "b"}, "%2 and b"},
      {"game bytes", "no %1", {"N\xE3o"}, "no N\xE3o"},
      {"an empty argument", "[%1]", {""}, "[]"},
      {"no such argument", "%1 %3 %", {"a"}, "a %3 %"},
      {"not a placeholder", "100% %0 %a", {"a"}, "100% %0 %a"},
  };
  for (const Case& c : cases) {
    std::string filled;
    // The argument list is spelled out per count because every case has one or two arguments.
    switch (c.args.size()) {
      case 1:
        filled = FillPlaceholders(c.pattern, {c.args[0]});
        break;
      case 2:
        filled = FillPlaceholders(c.pattern, {c.args[0], c.args[1]});
        break;
    }
    EXPECT_EQ(filled, c.filled) << c.what;
  }
}

}  // namespace
}  // namespace varneth
