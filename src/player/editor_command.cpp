// The command that opens a file at a line in the user's editor.
#include "player/editor_command.h"

#include <algorithm>
#include <array>

namespace varneth {
namespace {

// The four ways a line number is passed to an editor: "+N file", "file:N", "-g file:N" and "--line
// N file".
enum class LineForm { kPlus, kColon, kGotoColon, kLineOption };

// Ties a program's file name to its LineForm. The name must match the last path part of the
// command's first word exactly, case included.
struct KnownEditor {
  std::string_view program;
  LineForm form;
};

// By the program's file name.
constexpr std::array kKnownEditors = {
    KnownEditor{"vi", LineForm::kPlus},
    KnownEditor{"vim", LineForm::kPlus},
    KnownEditor{"nvim", LineForm::kPlus},
    KnownEditor{"gvim", LineForm::kPlus},
    KnownEditor{"view", LineForm::kPlus},
    KnownEditor{"nano", LineForm::kPlus},
    KnownEditor{"pico", LineForm::kPlus},
    KnownEditor{"emacs", LineForm::kPlus},
    KnownEditor{"emacsclient", LineForm::kPlus},
    KnownEditor{"micro", LineForm::kPlus},
    KnownEditor{"kak", LineForm::kPlus},
    KnownEditor{"joe", LineForm::kPlus},
    KnownEditor{"mg", LineForm::kPlus},
    KnownEditor{"gedit", LineForm::kPlus},
    KnownEditor{"mousepad", LineForm::kPlus},
    KnownEditor{"code", LineForm::kGotoColon},
    KnownEditor{"codium", LineForm::kGotoColon},
    KnownEditor{"code-insiders", LineForm::kGotoColon},
    KnownEditor{"subl", LineForm::kColon},
    KnownEditor{"hx", LineForm::kColon},
    KnownEditor{"helix", LineForm::kColon},
    KnownEditor{"kate", LineForm::kLineOption},
    KnownEditor{"kwrite", LineForm::kLineOption},
};

// Only '/' separates path parts. For example, "/usr/bin/nvim" gives "nvim", and a path with no
// slash is returned whole.
std::string_view FileName(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::optional<std::vector<std::string>> SplitCommandWords(std::string_view command) {
  std::vector<std::string> words;
  std::string word;
  // Tracks whether a word has begun apart from whether `word` holds text, so that quotes with
  // nothing inside, such as '', still produce an empty word.
  bool inWord = false;
  for (size_t i = 0; i < command.size(); ++i) {
    const char c = command[i];
    // A blank ends a word only if one has begun, so a run of blanks produces no empty words.
    if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    if (c == '\\') {
      // A backslash at the very end fails; otherwise the next character is taken as it is, even a
      // blank or a quote.
      if (++i == command.size()) return std::nullopt;
      word += command[i];
    } else if (c == '\'') {
      // Copies everything up to the next single quote, then leaves `i` on that quote so the loop's
      // ++i moves past it. For example, a'b c'd becomes the one word "ab cd".
      size_t close = command.find('\'', i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      word.append(command.substr(i + 1, close - i - 1));
      i = close;
    } else if (c == '"') {
      for (++i;; ++i) {
        if (i == command.size()) return std::nullopt;
        if (command[i] == '"') break;
        if (command[i] == '\\' && i + 1 < command.size() &&
            std::string_view("\"\\$`").find(command[i + 1]) != std::string_view::npos)
          ++i;
        word += command[i];
      }
    } else {
      word += c;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

// The first word, which may carry a full path, chooses the line form. Words after it, such as
// flags already in $EDITOR, stay ahead of the added arguments.
std::vector<std::string> EditorCommand(std::string_view editor, const std::string& file, int line) {
  std::optional<std::vector<std::string>> words = SplitCommandWords(editor);
  // An unclosed quote, a trailing backslash, or an editor value made only of blanks all give an
  // empty command.
  if (!words || words->empty()) return {};
  std::vector<std::string> command = std::move(*words);
  const std::string_view program = FileName(command.front());
  const auto known = std::find_if(kKnownEditors.begin(), kKnownEditors.end(),
                                  [&](const KnownEditor& e) { return e.program == program; });
  // The line is clamped to at least 1, so a line of 0 or -5 is passed as "1".
  const std::string number = std::to_string(std::max(line, 1));
  // For an unknown program the file is appended with no line. For example, "ed -s" gives {"ed",
  // "-s", file}.
  if (known == kKnownEditors.end()) {
    command.push_back(file);
    return command;
  }
  switch (known->form) {
    case LineForm::kPlus:
      command.insert(command.end(), {"+" + number, file});
      break;
    case LineForm::kColon:
      command.push_back(file + ":" + number);
      break;
    case LineForm::kGotoColon:
      command.insert(command.end(), {"-g", file + ":" + number});
      break;
    case LineForm::kLineOption:
      command.insert(command.end(), {"--line", number, file});
      break;
  }
  return command;
}

}  // namespace varneth
