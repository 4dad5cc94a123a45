// A sound device on the test clock that plays nothing and writes down what it was asked.
#include "platform/headless_sound.h"

#include <algorithm>

#include "platform/wave_file.h"

namespace varneth {

void HeadlessSoundDevice::OpenMusic(const std::string& path) {
  requests.push_back("music open " + path);
  open_ = true;
  playing_ = false;
  lengthMs_ = WaveFileLengthMs(path).value_or(0);
}

void HeadlessSoundDevice::PlayMusic() {
  requests.push_back("music play");
  if (!open_) return;
  playing_ = true;
  startedMs_ = loop_.NowMs();
}

void HeadlessSoundDevice::StopMusic() {
  requests.push_back("music stop");
  playing_ = false;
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
