// A sound device on the test clock that plays nothing and writes down what it was asked.
#include "platform/headless_sound.h"

#include <algorithm>

#include "platform/wave_file.h"

namespace varneth {

HeadlessSoundDevice::HeadlessSoundDevice(EventLoop& loop) : loop_(loop) {
  end_ = loop_.MakeTimer([this] {
    end_->Stop();
    if (onEnd_) {
      auto handler = onEnd_;  // it may replace itself
      handler();
    }
  });
}

void HeadlessSoundDevice::ScheduleEnd() {
  if (!open_ || !playing_ || lengthMs_ <= 0) {
    end_->Stop();
    return;
  }
  // A track already past a length learnt late ends at the next pump (0 would never fire).
  end_->SetInterval(std::max<int64_t>(startedMs_ + lengthMs_ - loop_.NowMs(), 1));
  end_->Start();
}

void HeadlessSoundDevice::SetMusicLengthMs(int64_t ms) {
  lengthMs_ = ms;
  ScheduleEnd();
}

void HeadlessSoundDevice::OpenMusic(const std::string& path) {
  requests.push_back("music open " + path);
  open_ = true;
  playing_ = false;
  lengthMs_ = WaveFileLengthMs(path).value_or(0);
  ScheduleEnd();
}

void HeadlessSoundDevice::PlayMusic() {
  requests.push_back("music play");
  if (!open_) return;
  playing_ = true;
  startedMs_ = loop_.NowMs();
  ScheduleEnd();
}

void HeadlessSoundDevice::StopMusic() {
  requests.push_back("music stop");
  playing_ = false;
  ScheduleEnd();
}

int64_t HeadlessSoundDevice::MusicPositionMs() const {
  if (!open_ || !playing_) return 0;
  return std::min(loop_.NowMs() - startedMs_, lengthMs_);
}

void HeadlessSoundDevice::SetMusicVolume(int32_t volume) {
  volume_ = std::clamp(volume, 0, 1000);
  requests.push_back("volume " + std::to_string(volume_));
}

void HeadlessSoundDevice::PlayEffect(const std::string& path) {
  requests.push_back("effect " + path);
}

void HeadlessSoundDevice::PlayEffectAndWait(const std::string& path) {
  requests.push_back("effect wait " + path);
  if (auto ms = WaveFileLengthMs(path)) loop_.Sleep(*ms);
}

void HeadlessSoundDevice::StopEffect() { requests.push_back("effect stop"); }

std::vector<std::string> HeadlessSoundDevice::TakeRequests() {
  std::vector<std::string> out;
  out.swap(requests);
  return out;
}

}  // namespace varneth
