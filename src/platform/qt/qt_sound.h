// The player's sound: Qt Multimedia's media player for music, QSoundEffect for ".wav" effects.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/sound.h"

class QAudioOutput;
class QMediaPlayer;
class QSoundEffect;

namespace varneth {

// Lives on the thread of the QCoreApplication, which must exist before the device is made and
// outlive it. The media objects are made on first use, and only while the machine has an audio
// output; without one the device plays nothing, and "play and wait" still takes the effect's
// length, so that a game keeps its timing.
class QtSoundDevice : public SoundDevice {
 public:
  QtSoundDevice();
  ~QtSoundDevice() override;

  void OpenMusic(const std::string& path) override;
  void PlayMusic() override;
  void StopMusic() override;
  int64_t MusicPositionMs() const override;
  int64_t MusicLengthMs() const override;
  void SetMusicVolume(int32_t volume) override;
  // Follows the media player's status: no timer polls the track.
  void SetMusicEndHandler(std::function<void()> handler) override { onEnd_ = std::move(handler); }

  void PlayEffect(const std::string& path) override;
  void PlayEffectAndWait(const std::string& path) override;
  void StopEffect() override;

  // True when the machine offers an audio output now.
  static bool HasAudioOutput();

 private:
  bool EnsureMusicPlayer();
  bool EnsureEffect();

  std::unique_ptr<QAudioOutput> musicOutput_;
  std::unique_ptr<QMediaPlayer> music_;
  std::unique_ptr<QSoundEffect> effect_;
  std::function<void()> onEnd_;
  int32_t volume_ = 1000;
};

}  // namespace varneth
