// The cut form of a script line: what kind of line it is, its command word and raw arguments.
#include "engine/line_cut.h"

#include "engine/text.h"

namespace varneth {

void CutScriptLine(std::string_view line, CutLine& cut) {
  std::string_view text = Trim(line);
  cut.word.clear();
  cut.leftover.clear();
  cut.argCount = 0;
  cut.wholeLine = false;
  if (!text.empty() && text[0] == '|') text = Trim(text.substr(1));
  cut.text.assign(text);
  if (text.empty()) {
    cut.kind = CutLine::kEmpty;
    return;
  }
  // Comments and labels count only before a bar: after it they are ordinary (unknown) words.
  char first = Trim(line)[0];
  if (first == ':' || first == '/' || first == ';') {
    cut.kind = first == ':' ? CutLine::kLabel : CutLine::kComment;
    return;
  }
  if (text[0] == '\'') {
    cut.kind = CutLine::kBlock;
    return;
  }
  cut.kind = CutLine::kCommand;
  size_t blank = text.find(' ');
  std::string_view rest;
  if (blank == std::string_view::npos) {
    cut.word.assign(text);
  } else {
    cut.word.assign(text.substr(0, blank));
    rest = text.substr(blank + 1);
  }
  cut.wholeLine = cut.word == "msg=" || cut.word == "msg+";
  cut.leftover.assign(CutArguments(rest, cut.args, cut.argCount, cut.wholeLine));
}

std::string_view CutArguments(std::string_view rest, std::array<ArgPiece, 10>& args, int& count,
                              bool wholeLine) {
  count = 0;
  while (!rest.empty() && count < 9) {
    ArgPiece& piece = args[++count];
    if (wholeLine) {
      piece.text.assign(rest);
      rest = {};
    } else {
      size_t comma = rest.find(',');
      piece.text.assign(rest.substr(0, comma));
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    piece.reference = !piece.text.empty() && piece.text[0] == '#';
    if (piece.reference) {
      piece.afterHash.assign(piece.text, 1);
      piece.number = IntOr(piece.afterHash, 0);
    }
  }
  return rest;
}

}  // namespace varneth
