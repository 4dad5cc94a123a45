// Starting the program on a game and loading the game, as the opening picture's click does.
#pragma once

#include <string>

#include "engine/game_state.h"
#include "engine/interpreter.h"

namespace varneth {

// The part of the player's start that reads the settings named after the program: ProgramDir
// (with a trailing "/"), ExeBaseName, GameName and the script names of lines 5 to 10.
void StartProgram(GameState& game, const std::string& programDir, const std::string& exeBaseName);

// Loads the game `name` from ProgramDir: folders, settings, registers and the names kept in the
// settings. Throws LoadError when the game cannot be loaded.
void LoadGame(GameState& game, const std::string& name);
// The same, also stopping the RunTimer, as the program does.
void LoadGame(Interpreter& in, const std::string& name);

// The folder of a path and the file name without its extension, for a path to a settings file.
std::string FolderOf(const std::string& path);
std::string BaseNameWithoutExtension(const std::string& path);

}  // namespace varneth
