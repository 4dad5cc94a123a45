// A sound device on the test clock that plays nothing and writes down what it was asked.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/event_loop.h"
#include "platform/sound.h"

namespace varneth {

// Every request becomes one line of `requests`: "music open PATH", "music play", "music stop",
// "volume N", "effect PATH", "effect wait PATH", "effect stop". The music "plays" on the loop's
// clock: its position is the time since "music play", up to its length, which is read from the
// file's header when it is a ".wav" file and can be set for any other; when the clock reaches its
// end, a one-shot timer of the loop calls the end handler. "Play and wait" moves the clock on by
// the effect's length.
class HeadlessSoundDevice : public SoundDevice {
 public:
  explicit HeadlessSoundDevice(EventLoop& loop);

  void OpenMusic(const std::string& path) override;
  void PlayMusic() override;
  void StopMusic() override;
  int64_t MusicPositionMs() const override;
  int64_t MusicLengthMs() const override { return open_ ? lengthMs_ : 0; }
  void SetMusicVolume(int32_t volume) override;
  void SetMusicEndHandler(std::function<void()> handler) override { onEnd_ = std::move(handler); }

  void PlayEffect(const std::string& path) override;
  void PlayEffectAndWait(const std::string& path) override;
  void StopEffect() override;

  // The length of the open track, for tracks whose header says nothing.
  void SetMusicLengthMs(int64_t ms);
  int32_t Volume() const { return volume_; }
  // Returns the requests made since the last call and forgets them.
  std::vector<std::string> TakeRequests();

  std::vector<std::string> requests;

 private:
  // Arms the end timer for the rest of the playing track, or stops it.
  void ScheduleEnd();

  EventLoop& loop_;
  std::unique_ptr<Timer> end_;
  std::function<void()> onEnd_;
  bool open_ = false;
  bool playing_ = false;
  int64_t startedMs_ = 0;
  int64_t lengthMs_ = 0;
  int32_t volume_ = 1000;
};

}  // namespace varneth
