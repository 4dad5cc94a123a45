// The cut form of a script line: what kind of line it is, its command word and raw arguments.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace varneth {

// One argument as cut from the line, before its register reference is resolved.
struct ArgPiece {
  std::string text;        // as written
  bool reference = false;  // starts with "#"
  int32_t number = 0;      // the register number after "#" (invalid gives 0)
  std::string afterHash;   // the text after "#", kept when the number is out of reach
};

struct CutLine {
  enum Kind : uint8_t { kEmpty, kComment, kLabel, kBlock, kCommand };
  Kind kind = kEmpty;
  std::string text;        // the trimmed line; after a prefix bar, what follows it, trimmed
  std::string word;        // the command word
  bool wholeLine = false;  // "msg=" and "msg+" take the whole rest as their one argument
  int argCount = 0;
  std::array<ArgPiece, 10> args;  // slots 1 to 9
  std::string leftover;           // text after the ninth argument, which no command reads
};

// Cuts a line: trimming, comments, labels, the prefix bar, text blocks and command lines with
// their command word and up to nine comma-separated arguments.
void CutScriptLine(std::string_view line, CutLine& cut);

// Cuts the arguments after a command word into slots 1 to 9 of `args`, counting them in `count`
// (which it first sets to 0), with their register references; `wholeLine` takes the whole rest as
// one argument. Returns the text after the ninth argument.
std::string_view CutArguments(std::string_view rest, std::array<ArgPiece, 10>& args, int& count,
                              bool wholeLine = false);

}  // namespace varneth
