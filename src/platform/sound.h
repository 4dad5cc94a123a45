// The machine's sound: one music track and short ".wav" effects.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace varneth {

// What the sound commands ask of the machine. Paths are full file names. A machine without an
// audio device keeps quiet: every call still returns, nothing is reported, nothing waits forever.
class SoundDevice {
 public:
  virtual ~SoundDevice() = default;

  // Music: one track at a time. Opening a track stops the one before it.
  virtual void OpenMusic(const std::string& path) = 0;
  // Plays the open track from its start (again, when it played before).
  virtual void PlayMusic() = 0;
  virtual void StopMusic() = 0;
  // Where the track is and how long it is, in milliseconds; 0 while it is not known. A track that
  // ran to its end reports a position equal to its length.
  virtual int64_t MusicPositionMs() const = 0;
  virtual int64_t MusicLengthMs() const = 0;
  // 0 (silence) to 1000 (full); values outside are taken as the nearest end.
  virtual void SetMusicVolume(int32_t volume) = 0;
  // `handler` runs from the event loop each time the open track has played to its end, so that
  // nobody has to poll the position; it replaces the one before. A track whose length is never
  // known never ends this way.
  virtual void SetMusicEndHandler(std::function<void()> handler) = 0;

  // Effects: one at a time; a new one cuts the one playing.
  virtual void PlayEffect(const std::string& path) = 0;
  // Plays the effect to its end before returning. Input events wait meanwhile. An effect whose
  // length cannot be read from its file returns at once.
  virtual void PlayEffectAndWait(const std::string& path) = 0;
  virtual void StopEffect() = 0;
};

}  // namespace varneth
