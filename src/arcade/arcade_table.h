// The arcade's own keyword table: the arcade interpreter's command families, apart from the main
// engine's, so that the same word can mean one thing in each.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/keyword_table.h"
#include "engine/line_cut.h"

namespace varneth {

class Arcade;

// One handler serves every keyword of a family; it reads `CommandWord` where the keywords differ.
using ArcadeHandler = void (*)(Arcade&);
using ArcadeFamily = KeywordFamily<ArcadeHandler>;
using ArcadeTable = KeywordTable<ArcadeHandler>;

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
