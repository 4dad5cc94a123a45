// Music and sound effects: the sound commands, and the effects the rest of the player asks for.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/dispatcher.h"
#include "engine/interpreter.h"

namespace varneth {

// The sound subsystem's state, kept by the interpreter (Interpreter::Subsystem).
struct SoundState {
  bool Looping = false;          // "looping=": the track starts again when it ends
  std::string MusicFile;         // the full name of the track last opened
  std::unique_ptr<Timer> Soner;  // the loop watcher, made on first use
};

// Plays a ".wav" file: in the background, or until it ends when `wait` is set. A relative name is
// looked for in the game folder first. A missing file or a machine without sound plays nothing.
void PlayWave(Interpreter& in, std::string_view fileName, bool wait);

// One tick of the loop watcher: a track that reached its end starts again while looping is on.
void SonerTick(Interpreter& in);

// "playmusic", "volume=", "looping=" and "playsnd", with their aliases.
void RegisterSoundCommands(Dispatcher& dispatcher);

}  // namespace varneth
