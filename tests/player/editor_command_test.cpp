// The command that opens a script at a line in the user's editor, and the splitting of $EDITOR.
#include "player/editor_command.h"

#include <gtest/gtest.h>

namespace varneth {
namespace {

using Words = std::vector<std::string>;

TEST(EditorCommandTest, EachKnownEditorGetsTheLineInItsOwnForm) {
  struct Case {
    std::string editor;
    Words command;
  } cases[] = {
      {"vim", {"vim", "+12", "/g/sala.scp"}},
      {"/usr/bin/nvim", {"/usr/bin/nvim", "+12", "/g/sala.scp"}},
      {"nano", {"nano", "+12", "/g/sala.scp"}},
      {"emacsclient -c", {"emacsclient", "-c", "+12", "/g/sala.scp"}},
      {"kak", {"kak", "+12", "/g/sala.scp"}},
      {"code --wait", {"code", "--wait", "-g", "/g/sala.scp:12"}},
      {"subl", {"subl", "/g/sala.scp:12"}},
      {"hx", {"hx", "/g/sala.scp:12"}},
      {"kate", {"kate", "--line", "12", "/g/sala.scp"}},
      // Unknown: the file alone, in the editor the user chose.
      {"my-editor --flag", {"my-editor", "--flag", "/g/sala.scp"}},
      {"vimx", {"vimx", "/g/sala.scp"}},
      // Quoted words, as a shell would take them.
      {"'/opt/My Editor/vim'", {"/opt/My Editor/vim", "+12", "/g/sala.scp"}},
      // Names nothing, or cannot be split: the caller falls back to the desktop.
      {"", {}},
      {"   ", {}},
      {"vim 'unclosed", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EditorCommand(c.editor, "/g/sala.scp", 12), c.command) << c.editor;
}

TEST(EditorCommandTest, SplitsWordsWithSimpleShellQuotingAndNoExpansion) {
  struct Case {
    std::string command;
    std::optional<Words> words;
  } cases[] = {
      {"a  b\tc", Words{"a", "b", "c"}},
      {"'a b'c \"d e\"", Words{"a bc", "d e"}},
      {R"("a \"b\" \\ \$x \n")", Words{R"(a "b" \ $x \n)"}},
      {R"(a\ b \'c)", Words{"a b", "'c"}},
      {"''", Words{""}},
      {"$HOME/bin/ed `x`", Words{"$HOME/bin/ed", "`x`"}},
      {"\"open", std::nullopt},
      {"trailing\\", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommandWords(c.command), c.words) << c.command;
}

}  // namespace
}  // namespace varneth
