// The arcade's own keyword table: the arcade interpreter's command families, apart from the main
// engine's, so that the same word can mean one thing in each.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/line_cut.h"

namespace varneth {

class Arcade;

// One handler serves every keyword of a family; it reads `CommandWord` where the keywords differ.
using ArcadeHandler = void (*)(Arcade&);

struct ArcadeFamily {
  std::string name;                   // the family's first keyword, for listings
  std::vector<std::string> keywords;  // every keyword and alias, matched exactly
  ArcadeHandler handler;
  std::string signature = {};  // the argument letters of the main table (engine/dispatcher.h)
};

class ArcadeTable {
 public:
  // Adds a family. A keyword registered already is a mistake in the player: std::logic_error
  // names it, and the table stays as it was.
  void Register(ArcadeFamily family);
  // The handler of a command word, or null: one hash probe, no allocation.
  ArcadeHandler Find(std::string_view word) const {
    auto it = table_.find(word);
    return it == table_.end() ? nullptr : it->second;
  }
  const std::vector<ArcadeFamily>& Families() const { return families_; }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, ArcadeHandler, Hash, std::equal_to<>> table_;
  std::vector<ArcadeFamily> families_;
};

// Cuts an arcade line into its command word and its arguments (slots 1 to 9, counted in
// `count`). The arcade knows no prefix bar, no ";" comment and no text block: a line that is empty
// or starts with "/" or ":" is no command, and false is returned.
bool CutArcadeLine(std::string_view text, std::string& word, std::array<ArgPiece, 10>& args,
                   int& count);

// Every family of the arcade, each subsystem's in turn (arcade_commands.cpp). The tile, sprite
// and pixel families add a line there with their own RegisterArcade...(ArcadeTable&).
void RegisterAllArcadeCommands(ArcadeTable& table);
// The window, flow, register and screen families; the shapes, text and input families.
void RegisterArcadeFlowCommands(ArcadeTable& table);
void RegisterArcadeRegisterCommands(ArcadeTable& table);
void RegisterArcadeScreenCommands(ArcadeTable& table);
void RegisterArcadeShapeCommands(ArcadeTable& table);
void RegisterArcadeInputCommands(ArcadeTable& table);
// The plot grid and tiles; sprites, frame strips and the background; pixels, figures and buffers.
void RegisterArcadePlotCommands(ArcadeTable& table);
void RegisterArcadeSpriteCommands(ArcadeTable& table);
void RegisterArcadeDrawCommands(ArcadeTable& table);

}  // namespace varneth
