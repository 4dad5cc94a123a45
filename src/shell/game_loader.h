// Starting the program on a game and loading the game, as the opening picture's click does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// Where the window stands and how large it is, for the settings written at shutdown.
struct WindowGeometry {
  int32_t left = 0, top = 0, width = 0, height = 0;
};
// The geometry that the settings give, for a front-end without a window.
WindowGeometry GeometryFromSettings(const GameState& game);

// The settings as the shutdown writes them back: the game's lines with the window, the names and
// the register count of now. The game's own list stays as it is.
std::vector<std::string> SettingsToSave(const GameState& game, const WindowGeometry& window);

// Shutdown: the settings go back to both settings files and, once a game was loaded, the state
// files are written. Returns the files that could not be written.
std::vector<std::string> ShutdownGame(GameState& game, const WindowGeometry& window);

// The code that identifies this installation to the notes service: derived from the file system
// that holds `programDir`.
std::string MachineCodeFor(const std::string& programDir);

// The folder of a path and the file name without its extension, for a path to a settings file.
std::string FolderOf(const std::string& path);
std::string BaseNameWithoutExtension(const std::string& path);

}  // namespace varneth
