// The arcade's keyword table and the list of families that fill it.
#include "arcade/arcade_table.h"

#include "engine/text.h"

namespace varneth {

bool CutArcadeLine(std::string_view text, std::string& word, std::array<ArgPiece, 10>& args,
                   int& count) {
  std::string_view line = Trim(text);
  // count is reset before the early return, so a line that is no command still reports zero
  // arguments.
  count = 0;
  if (line.empty() || line[0] == '/' || line[0] == ':') return false;
  // Only the first space ends the word. With no space, npos makes substr keep the whole line as
  // the word and rest stays empty, so CutArguments sees no arguments.
  size_t blank = line.find(' ');
  std::string_view rest;
  word.assign(line.substr(0, blank));
  if (blank != std::string_view::npos) rest = line.substr(blank + 1);
  CutArguments(rest, args, count);
  return true;
}

void RegisterAllArcadeCommands(ArcadeTable& table) {
  RegisterArcadeFlowCommands(table);
  RegisterArcadeRegisterCommands(table);
  RegisterArcadeScreenCommands(table);
  RegisterArcadeShapeCommands(table);
  RegisterArcadeInputCommands(table);
  RegisterArcadePlotCommands(table);
  RegisterArcadeSpriteCommands(table);
  RegisterArcadeDrawCommands(table);
}

}  // namespace varneth
