// Keyboard and mouse input without any toolkit: the typed command line, the register input
// field, the key bookkeeping and the input commands.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/dispatcher.h"
#include "engine/interpreter.h"

namespace varneth {

// Virtual-key codes of the keys the input handling tells apart.
enum VirtualKey : int32_t {
  kKeyBack = 8,
  kKeyEnter = 13,
  kKeyLeft = 37,
  kKeyUp = 38,
  kKeyRight = 39,
  kKeyDown = 40,
  kKeyF1 = 112,
  kKeyF2 = 113,
  kKeyF3 = 114,
  kKeyF4 = 115,
};

// What typing has left behind, and the settings of the register input field.
struct InputState {
  std::string LastCommand;                // the last typed command, upper-cased
  std::array<std::string, 4> TypedWords;  // its first four words; the fourth holds the rest
  int32_t InputRegister = 0;
  std::string InputScript;
  bool UpperCaseInput = false;
  int32_t InputLines = 1;
  std::string InputEndMode;
  int32_t MonitorInputMode = 0;
  // The visor's mode while it steers the arrow keys; empty when no visor runs.
  std::string VisorMode;
};

// The visor steers the keys and the pointer on the picture screen while its mode is set. It lives
// in the effects library, which installs these when a game is wired; without them the film strip
// still walks through the exits with the arrows and nothing else is steered.
struct VisorSteering {
  bool (*keyDown)(Interpreter&, int32_t virtualKey) = nullptr;  // true: the key is used up
  void (*keyUp)(Interpreter&, int32_t virtualKey) = nullptr;
  int32_t (*pointerMoved)(Interpreter&, int32_t x, int32_t y) = nullptr;  // the cursor number
  void (*pointerPressed)(Interpreter&, int32_t x, int32_t y) = nullptr;
  void (*pointerReleased)(Interpreter&, int32_t x, int32_t y) = nullptr;
  // A display-model switch ends the visor.
  void (*stop)(Interpreter&) = nullptr;
};

inline VisorSteering& VisorSteeringOf(Interpreter& in) { return in.Subsystem<VisorSteering>(); }

inline void StopVisor(Interpreter& in) {
  if (VisorSteeringOf(in).stop) VisorSteeringOf(in).stop(in);
}

// True while a visor mode is set and the visor is installed to steer.
inline bool VisorSteers(Interpreter& in) {
  return !in.Subsystem<InputState>().VisorMode.empty() && VisorSteeringOf(in).keyDown;
}

inline InputState& InputOf(Interpreter& in) { return in.Subsystem<InputState>(); }

// A typed command in capitals: a to z and the fourteen accented small letters of the language
// (c cedilla; a, e, i, o, u acute; a, o tilde; a, e, o circumflex; a grave; u diaeresis; n tilde).
std::string UpperCaseCommand(std::string_view text);
// The first four words of a command, split at blanks; the fourth takes the rest of the text.
std::array<std::string, 4> SplitTypedWords(std::string_view command);

// A key pressed in the input line: the key click.
void InputLineKeyPressed(Interpreter& in);
// A key released in the input line, whose text is the layout's inputText: F1, F2, F4 and
// Enter run typed commands, F3 brings the last one back, the arrow keys walk through the exits.
void InputLineKeyReleased(Interpreter& in, int32_t virtualKey);

// Enter in the register input field holding `fieldText` (lines separated by "\n"), with Ctrl
// held or not. True when the field was confirmed (register stored, field hidden, its script
// run); false when the Enter is an ordinary new line.
bool RegisterFieldEnter(Interpreter& in, const std::string& fieldText, bool ctrlHeld);

// The key bookkeeping of the main window. True when the key was used up here (while a visor
// runs, it is offered each key first).
bool KeyWentDown(Interpreter& in, int32_t virtualKey);
void KeyWentUp(Interpreter& in, int32_t virtualKey = 0);

// "inptdef=", "input" and its family, "defcom=", "setfoco=", "inkey", "getclick", "getmouse" and
// "getxy".
void RegisterInputCommands(Dispatcher& dispatcher);

}  // namespace varneth
