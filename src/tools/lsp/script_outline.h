// One script seen by an editor: its labels, text blocks, command words and arguments with their
// columns, and what each argument slot expects.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/script_files.h"

namespace varneth::lsp {

// A piece of one line, in byte columns [start, end).
struct Span {
  int line = 0;
  int start = 0;
  int end = 0;
  bool Holds(int l, int column) const { return l == line && column >= start && column <= end; }
};

// A command word or an argument, with the kind its slot expects: a signature letter, or 'w' for
// a command word (the line's own, or the one a condition runs).
struct Token {
  Span span;
  std::string text;
  char kind = 'v';
};

struct Label {
  std::string name;
  Span name_span;  // the name after ":"
};

struct TextBlock {
  int first = 0;
  int last = 0;
  std::string text;  // the block's text, its lines joined by blanks
};

// Signatures by keyword: the letters of engine/keyword_table.h.
using Signatures = std::unordered_map<std::string, std::string>;

class ScriptOutline {
 public:
  ScriptOutline(const Lines& lines, const Signatures& signatures);

  const std::vector<Label>& labels() const { return labels_; }
  const std::vector<TextBlock>& blocks() const { return blocks_; }
  const std::vector<Token>& tokens() const { return tokens_; }

  // The first label of that name, as a jump finds it; null when none.
  const Label* FindLabel(const std::string& name) const;
  // The token under a position, or null.
  const Token* TokenAt(int line, int column) const;
  // The label that a token names: an 'l' slot, or an 's' slot written ":" and a label. Its name
  // and the span of the name; false for other tokens and for names held in registers.
  static bool LabelNamed(const Token& token, std::string& name, Span& span);
  // True when the line is inside a text block or a gathered text.
  bool InText(int line) const {
    return line >= 0 && line < static_cast<int>(text_.size()) && text_[line];
  }

 private:
  void AddCommand(const std::string& line, int index, int wordStart, const Signatures& signatures);

  std::vector<Label> labels_;
  std::vector<TextBlock> blocks_;
  std::vector<Token> tokens_;
  std::vector<bool> text_;
};

// Where the cursor stands on a line as far as it is typed: in a command word, or in an argument
// slot of the given kind, with the text typed so far in that piece and its start column.
struct CursorSlot {
  bool in_text = true;  // a comment, a label line, a text block: nothing to complete
  char kind = 'w';
  int start = 0;
  std::string typed;
};
CursorSlot SlotAt(const std::string& line, int column, const Signatures& signatures);

// Every slot letter spelled out, for people: "register, value".
std::string SpelledSignature(const std::string& signature);

}  // namespace varneth::lsp
