// A script cut for an editor: the lines read as the engine cuts them, with the columns kept.
#include "tools/lsp/script_outline.h"

#include <algorithm>

#include "engine/text.h"
#include "tools/lint.h"

namespace varneth::lsp {
namespace {

// Any byte at or below the space counts as blank, so tabs and control bytes trim like spaces,
// while bytes above 127 are read unsigned and never count as blank.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// The first and past-the-last columns of the trimmed line.
void TrimmedBounds(const std::string& line, int& start, int& end) {
  // An empty or all-blank line ends with start == end, which every caller tests to skip the line.
  start = 0;
  end = static_cast<int>(line.size());
  while (start < end && IsBlank(line[start])) ++start;
  while (end > start && IsBlank(line[end - 1])) --end;
}

// These two command words take everything after the word as one argument, with its commas.
bool TakesWholeLine(std::string_view word) { return word == "msg=" || word == "msg+"; }

struct Piece {
  int start = 0;
  int end = 0;
};

// The comma-separated pieces of [start, end) of `line`; at most nine, as the engine cuts them.
std::vector<Piece> CutPieces(const std::string& line, int start, int end, bool wholeLine) {
  std::vector<Piece> pieces;
  if (start >= end) return pieces;
  // A whole-line command gets one piece that runs from after the word to the trimmed end.
  if (wholeLine) return {{start, end}};
  int from = start;
  // The ninth piece ends at the next comma, and the loop then stops, so text after a ninth comma
  // is dropped: "a,b,c,d,e,f,g,h,i,j" gives nine pieces and j is never seen.
  while (pieces.size() < 9) {
    int comma = from;
    while (comma < end && line[comma] != ',') ++comma;
    pieces.push_back({from, comma});
    // A leading comma gives an empty first piece, but a trailing comma adds no empty last piece:
    // "a,b," gives the two pieces a and b.
    if (comma >= end) break;
    from = comma + 1;
    if (from >= end) break;
  }
  return pieces;
}

const std::string* SignatureOf(const Signatures& signatures, const std::string& word) {
  auto it = signatures.find(word);
  // The pointer points into the map and stays valid only while the map is unchanged.
  return it == signatures.end() ? nullptr : &it->second;
}

// The kind of argument `slot` (0-based) of a command whose word and earlier arguments are given;
// a condition's command word ('c') hands the following slots to that command's signature.
char KindOf(const Signatures& signatures, const std::string& word,
            const std::vector<std::string>& args, size_t first, size_t slot) {
  const std::string* sig = SignatureOf(signatures, word);
  // A word with no signature takes plain values in every slot.
  if (!sig) return 'v';
  for (size_t j = 0; j < sig->size(); ++j) {
    char letter = (*sig)[j];
    // A '*' makes this slot and all later slots plain values.
    if (letter == '*') return 'v';
    // At a 'c' the argument is itself a command word, and the slots after it follow that word's
    // signature. With signature "vc" and arguments {a, w, b}, slot 1 is 'w' and slot 2 takes the
    // first letter of w's signature.
    if (letter == 'c') {
      if (first + j == slot) return 'w';
      // When the condition's command word has not been given, the later slots are plain values.
      if (first + j >= args.size()) return 'v';
      return KindOf(signatures, args[first + j], args, first + j + 1, slot);
    }
    if (first + j == slot) return letter;
  }
  // Slots past the end of the signature are plain values.
  return 'v';
}

}  // namespace

ScriptOutline::ScriptOutline(const Lines& lines, const Signatures& signatures)
    : text_(lines.size(), false) {
  // The last line of a text that starts with `piece` on line `i`.
  auto textEnd = [&lines](size_t i, std::string_view piece) {
    // A text runs until a line that holds an apostrophe. When no line holds one, it runs to the
    // last line. A one-line text such as 'hi' ends on its own line.
    while (piece.find('\'') == std::string_view::npos && i + 1 < lines.size())
      piece = Trim(lines[++i]);
    return i;
  };
  // A jump finds a label line wherever it stands, inside a text too.
  for (size_t i = 0; i < lines.size(); ++i) {
    int s, e;
    TrimmedBounds(lines[i], s, e);
    // The name is the trimmed rest after ':', and its span starts just past the colon. A bare ":"
    // gives an empty name.
    if (s < e && lines[i][s] == ':')
      labels_.push_back({lines[i].substr(s + 1, e - s - 1), {static_cast<int>(i), s + 1, e}});
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    int s, e;
    TrimmedBounds(line, s, e);
    if (s >= e) continue;
    const int index = static_cast<int>(i);
    // Label lines and lines that start with '/' or ';' give no tokens.
    if (line[s] == ':') continue;
    if (line[s] == '/' || line[s] == ';') continue;
    // A leading '|' is skipped together with the blanks after it, and the rest is read as usual. A
    // line that holds only '|' is skipped.
    if (line[s] == '|') {
      ++s;
      while (s < e && IsBlank(line[s])) ++s;
      if (s >= e) continue;
    }
    if (line[s] == '\'') {
      size_t last = textEnd(i, std::string_view(line).substr(s + 1, e - s - 1));
      TextBlock block{index, static_cast<int>(last), {}};
      for (size_t k = i; k <= last; ++k) {
        std::string_view piece = Trim(lines[k]);
        // Only the first line loses its opening apostrophe, and each line is cut at its first
        // apostrophe after that.
        if (k == i) piece.remove_prefix(1);
        piece = piece.substr(0, piece.find('\''));
        // Pieces are joined by one blank, and empty pieces add no blank.
        if (!block.text.empty() && !piece.empty()) block.text += ' ';
        block.text += piece;
        // Every line of the block is marked as text, so completion and lookups on it find nothing.
        text_[k] = true;
      }
      blocks_.push_back(std::move(block));
      // The loop resumes after the block's last line, so those lines are never read as commands.
      i = last;
      continue;
    }
    // The tokens of this command start at index `before`.
    size_t before = tokens_.size();
    AddCommand(line, index, s, signatures);
    // A command that gathers the following lines as its text: "regtxt=", the language texts,
    // also when a condition runs them.
    for (size_t t = before; t < tokens_.size(); ++t) {
      if (tokens_[t].kind != 'w' || !GathersText(tokens_[t].text)) continue;
      // The text begins in the token two places after the command word. When that token holds the
      // closing apostrophe, no further line is gathered.
      std::string_view piece = t + 2 < tokens_.size() ? std::string_view(tokens_[t + 2].text) : "";
      piece = Trim(piece);
      if (StartsWith(piece, "'")) piece.remove_prefix(1);
      size_t last = textEnd(i, piece);
      // Only the lines after the command's own line are marked as text, and the loop resumes past
      // them.
      for (size_t k = i + 1; k <= last; ++k) text_[k] = true;
      i = last;
      break;
    }
  }
}

void ScriptOutline::AddCommand(const std::string& line, int index, int wordStart,
                               const Signatures& signatures) {
  int s, e;
  TrimmedBounds(line, s, e);
  // The word ends at the first space only, not at a tab. When no space follows, the word runs to
  // the trimmed end, and blank + 1 passes e, so no pieces are cut.
  int blank = wordStart;
  while (blank < e && line[blank] != ' ') ++blank;
  std::string word = line.substr(wordStart, blank - wordStart);
  tokens_.push_back({{index, wordStart, blank}, word, 'w'});
  std::vector<Piece> pieces = CutPieces(line, blank + 1, e, TakesWholeLine(word));
  std::vector<std::string> args;
  for (const Piece& p : pieces) args.push_back(line.substr(p.start, p.end - p.start));
  // Each kind is found against all the arguments, so a condition's command word that stands
  // earlier decides the kinds of the later slots.
  for (size_t k = 0; k < pieces.size(); ++k)
    tokens_.push_back(
        {{index, pieces[k].start, pieces[k].end}, args[k], KindOf(signatures, word, args, 0, k)});
}

const Label* ScriptOutline::FindLabel(const std::string& name) const {
  // The search runs in line order, so of duplicate labels the earliest wins.
  for (const Label& label : labels_)
    if (label.name == name) return &label;
  return nullptr;
}

const Token* ScriptOutline::TokenAt(int line, int column) const {
  // lower_bound needs tokens_ ordered by line, which holds because the constructor adds the lines
  // in order. Holds includes the end column, so a cursor just past a token still finds it, and
  // where two tokens meet the earlier one wins.
  auto first = std::lower_bound(tokens_.begin(), tokens_.end(), line,
                                [](const Token& t, int l) { return t.span.line < l; });
  for (auto it = first; it != tokens_.end() && it->span.line == line; ++it)
    if (it->span.Holds(line, column)) return &*it;
  return nullptr;
}

bool ScriptOutline::LabelNamed(const Token& token, std::string& name, Span& span) {
  std::string_view text = token.text;
  int offset = 0;
  if (token.kind == 's') {
    // In an 's' slot only a text that starts with ":" names a label.
    if (!StartsWith(text, ":")) return false;
    text.remove_prefix(1);
    offset = 1;
  } else if (token.kind != 'l') {
    return false;
  }
  // A name that starts with '#' or '$' is not a written label name.
  if (StartsWith(text, "#") || StartsWith(text, "$")) return false;
  // Anything from '&' on is cut off, so "L&x" names the label L.
  text = text.substr(0, text.find('&'));
  if (text.empty()) return false;
  name = std::string(text);
  span = {token.span.line, token.span.start + offset,
          token.span.start + offset + static_cast<int>(text.size())};
  return true;
}

CursorSlot SlotAt(const std::string& line, int column, const Signatures& signatures) {
  CursorSlot slot;
  // Only the text before the cursor counts, and the column is clamped to the line's length.
  std::string typed = line.substr(0, std::clamp<size_t>(column, 0, line.size()));
  int s = 0;
  const int end = static_cast<int>(typed.size());
  while (s < end && IsBlank(typed[s])) ++s;
  // Label lines, comments and texts keep in_text true, so nothing is completed on them.
  if (s < end && (typed[s] == ':' || typed[s] == '/' || typed[s] == ';' || typed[s] == '\''))
    return slot;
  if (s < end && typed[s] == '|') {
    ++s;
    while (s < end && IsBlank(typed[s])) ++s;
  }
  slot.in_text = false;
  int blank = s;
  while (blank < end && typed[blank] != ' ') ++blank;
  // When no space has been typed yet, the cursor is still in the command word.
  if (blank >= end) {
    slot.kind = 'w';
    slot.start = s;
    slot.typed = typed.substr(s);
    return slot;
  }
  std::string word = typed.substr(s, blank - s);
  if (TakesWholeLine(word)) {
    slot.in_text = true;
    return slot;
  }
  std::vector<std::string> args;
  int from = blank + 1;
  // Each typed comma closes an argument, and the piece after the last comma is the one being
  // typed.
  for (int k = from; k < end; ++k)
    if (typed[k] == ',') {
      args.push_back(typed.substr(from, k - from));
      from = k + 1;
    }
  // A tenth argument is dropped by the cut, as CutPieces keeps at most nine pieces, so it is
  // treated like text.
  if (args.size() >= 9) {
    slot.in_text = true;
    return slot;
  }
  // The slot index is the count of finished arguments. For "w a,b" the arguments are {a}, the slot
  // is 1, the typed text is "b" and the start column is 4.
  slot.kind = KindOf(signatures, word, args, 0, args.size());
  slot.start = from;
  slot.typed = typed.substr(from);
  return slot;
}

std::string SpelledSignature(const std::string& signature) {
  std::string out;
  for (char letter : signature) {
    const char* word = "value";
    // Letters that are not listed spell as "value".
    switch (letter) {
      case 'r':
        word = "register";
        break;
      case 'n':
        word = "register (as a value)";
        break;
      case 'v':
        word = "value";
        break;
      case 's':
        word = "script";
        break;
      case 'l':
        word = "label";
        break;
      case 'p':
        word = "picture";
        break;
      case 't':
        word = "text or picture";
        break;
      case 'f':
        word = "file";
        break;
      case 'c':
        word = "command";
        break;
      case '*':
        word = "...";
        break;
      default:
        break;
    }
    // Words are joined by ", ", with no separator before the first.
    out += (out.empty() ? "" : ", ") + std::string(word);
  }
  return out;
}

}  // namespace varneth::lsp
