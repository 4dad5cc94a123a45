// Music and sound effects: the sound commands, and the effects the rest of the player asks for.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/dispatcher.h"
#include "engine/interpreter.h"
#include "platform/sound.h"

namespace varneth {

// The sound subsystem's state, kept by the interpreter (Interpreter::Subsystem).
struct SoundState {
  bool Looping = false;   // "looping=": the track starts again when it ends
  std::string MusicFile;  // the full name of the track last opened
  // The loop watcher, switched on by "playmusic" while looping is on. It listens for the device's
  // end of track instead of polling the position, so that looping music never wakes an idle game.
  bool Soner = false;
  SoundDevice* Listened = nullptr;  // the device that reports its track ends to us
  // Alive as long as this state: the device may outlive the interpreter, and its end handler
  // then finds nobody to call.
  std::shared_ptr<char> Alive = std::make_shared<char>();
};

// Plays a ".wav" file: in the background, or until it ends when `wait` is set. A relative name is
// looked for in the game folder first. A missing file or a machine without sound plays nothing.
void PlayWave(Interpreter& in, std::string_view fileName, bool wait);

// The music reached its end: it starts again while the loop watcher is on and looping is on.
void MusicEnded(Interpreter& in);

// "playmusic", "volume=", "looping=" and "playsnd", with their aliases.
void RegisterSoundCommands(Dispatcher& dispatcher);

}  // namespace varneth
