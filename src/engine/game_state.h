// The game's state as the engine sees it: settings, folders, registers and the execution context.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/display_model.h"
#include "engine/script_lines.h"
#include "engine/settings_lines.h"
#include "platform/game_sandbox.h"

namespace varneth {

struct ScriptParams {
  std::string Prm, Prx, Pry, Ptx, Pty;
};

struct ClickPoint {
  int32_t x = 0, y = 0;
};

// The world model's index of the object ids (world/objects.cpp).
class ObjectIndex;

// Indices of the eight exits, in the order the language names them.
enum ExitIndex { kNorte, kSul, kLeste, kOeste, kSubir, kDescer, kEntrar, kSair, kExitCount };

struct GameState {
  // Folders and names of the game. Folders end with "/".
  std::string ProgramDir;
  std::string ExeBaseName;
  std::string MachineCode;
  std::string CarriedSetting;  // settings line 95 as read at start-up, written back unchanged
  std::string GameName;
  std::string GameDir;
  std::string PictureDir;
  std::string GameFolderUrl;
  bool GameLoaded = false;  // the opening picture's click has loaded the game and its state

  // The folders the game's files are read and written in: the loader bounds it to the game's
  // folder; until then it sets no bound. Shared by the copies of the state (an undo snapshot is
  // the same game), never changed once set up: a new game gets a new one.
  std::shared_ptr<const GameSandbox> Sandbox = std::make_shared<const GameSandbox>();
  const GameSandbox& Files() const { return *Sandbox; }

  // The settings file, line by line, at least 110 lines once read.
  std::vector<std::string> Settings;

  // Registers 0 to RegisterCount, and their names.
  int32_t RegisterCount = 250;
  std::vector<std::string> Registers = std::vector<std::string>(251);
  std::vector<std::string> RegisterNames = std::vector<std::string>(251);

  // The execution context: one for the whole program.
  ScriptLineList ScriptLines;
  std::string CurrentScript = "start";
  int32_t CurrentLine = 0;
  bool Running = false;
  std::string GosubScript;
  int32_t GosubLine = -1;
  std::string DelayedScript;
  int32_t DelayedTicks = 0;
  std::string TriggerScript;
  int32_t TriggerCount = 0;
  std::string RuntimeScript;
  bool QuestionFlag = false;  // set by "proc" for a question, consumed by "ifperg"
  ScriptParams Params;
  ClickPoint LastClick;

  std::string CommandDictionary;
  std::string LogName;
  std::string InitialScript = "start";

  // The object table: ids sorted without regard to case, and eight record lines per id.
  std::vector<std::string> Objs;
  std::vector<std::string> ObjectRecords;
  // A cache over the ids of ObjectRecords that the world model fills when it first looks one up.
  mutable std::shared_ptr<ObjectIndex> ObjectIds;

  // Location state, read by the script-name placeholders.
  std::string CurrentLocation;
  std::string CurrentObject;
  std::string ReturnScript = "start";
  std::array<std::string, kExitCount> Exits;

  // Input state read by "stop": the virtual-key code held down, and the mouse button pressed.
  int32_t LastKeyDown = 0;
  // The last key pressed, kept after its release until a wait takes it: a quick tap is pressed and
  // released within one pass of the event loop, and a wait that looked only at the key held down
  // would never see it.
  int32_t LastKeyPressed = 0;
  std::string PressedButton;

  // Settings line i, or an empty text for a line the list does not hold.
  const std::string& Setting(size_t i) const {
    static const std::string kEmpty;
    return i < Settings.size() ? Settings[i] : kEmpty;
  }
  bool ScrambledMode() const { return Setting(SettingsLine::kScrambledMode) == "x"; }

  // The display model's text as the game gave it ("modo=" records any text, the register
  // "Modelo" shows it, "ifmodo=" compares it) and the model decided from it.
  const std::string& DisplayModelText() const { return displayModelText_; }
  DisplayModel Model() const { return displayModel_; }
  // The one way to change the model: both fields change together.
  void RecordDisplayModel(std::string text) {
    displayModelText_ = std::move(text);
    displayModel_ = DisplayModelOf(displayModelText_);
  }

 private:
  std::string displayModelText_ = "1";
  DisplayModel displayModel_ = DisplayModel::kPictureScreen;
};

}  // namespace varneth
