// The player's sound: Qt Multimedia's media player for music, QSoundEffect for ".wav" effects.
#include "platform/qt/qt_sound.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "platform/qt/qt_event_loop.h"
#include "platform/wave_file.h"

namespace varneth {
namespace {

QUrl FileUrl(const std::string& path) {
  return QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path)));
}

// How much longer than its header says an effect may go on playing (the device's latency)
// before "play and wait" returns anyway.
constexpr int64_t kEffectGraceMs = 1000;

}  // namespace

QtSoundDevice::QtSoundDevice() = default;

QtSoundDevice::~QtSoundDevice() {
  if (effect_) effect_->stop();
  if (music_) music_->stop();
}

bool QtSoundDevice::HasAudioOutput() { return !QMediaDevices::defaultAudioOutput().isNull(); }

bool QtSoundDevice::EnsureMusicPlayer() {
  if (music_) return true;
  if (!HasAudioOutput()) return false;
  musicOutput_ = std::make_unique<QAudioOutput>();
  musicOutput_->setVolume(static_cast<float>(volume_) / 1000.0f);
  music_ = std::make_unique<QMediaPlayer>();
  music_->setAudioOutput(musicOutput_.get());
  // Queued, so that the handler (which may play the track again) runs from the event loop and
  // not inside the media player's own signal. By then another track may have been opened.
  QObject::connect(
      music_.get(), &QMediaPlayer::mediaStatusChanged, music_.get(),
      [this](QMediaPlayer::MediaStatus status) {
        if (status != QMediaPlayer::EndOfMedia || !onEnd_) return;
        if (music_->mediaStatus() != QMediaPlayer::EndOfMedia) return;
        auto handler = onEnd_;  // it may replace itself
        handler();
      },
      Qt::QueuedConnection);
  return true;
}

bool QtSoundDevice::EnsureEffect() {
  if (effect_) return true;
  if (!HasAudioOutput()) return false;
  effect_ = std::make_unique<QSoundEffect>();
  return true;
}

void QtSoundDevice::OpenMusic(const std::string& path) {
  if (!EnsureMusicPlayer()) return;
  music_->stop();
  music_->setSource(FileUrl(path));
}

void QtSoundDevice::PlayMusic() {
  if (!music_ || music_->source().isEmpty()) return;
  music_->setPosition(0);
  music_->play();
}

void QtSoundDevice::StopMusic() {
  if (music_) music_->stop();
}

int64_t QtSoundDevice::MusicPositionMs() const {
  if (!music_) return 0;
  // At its end a track may report its position anywhere; the end is its length.
  if (music_->mediaStatus() == QMediaPlayer::EndOfMedia) return music_->duration();
  return music_->position();
}

int64_t QtSoundDevice::MusicLengthMs() const { return music_ ? music_->duration() : 0; }

void QtSoundDevice::SetMusicVolume(int32_t volume) {
  volume_ = std::clamp(volume, 0, 1000);
  if (musicOutput_) musicOutput_->setVolume(static_cast<float>(volume_) / 1000.0f);
}

void QtSoundDevice::PlayEffect(const std::string& path) {
  if (!EnsureEffect()) return;
  effect_->stop();
  effect_->setSource(FileUrl(path));
  effect_->play();
}

void QtSoundDevice::PlayEffectAndWait(const std::string& path) {
  const std::optional<int64_t> lengthMs = WaveFileLengthMs(path);
  PlayEffect(path);
  if (!lengthMs) return;
  // The sound service needs the event loop to go on feeding the device, so the wait pumps events;
  // input and the game's timers wait until the effect is over.
  TimerHold hold;
  QElapsedTimer clock;
  clock.start();
  QEventLoop wait;
  QTimer check;
  check.setTimerType(Qt::PreciseTimer);
  QObject::connect(&check, &QTimer::timeout, &wait, [&] {
    const int64_t elapsed = clock.elapsed();
    if (elapsed < *lengthMs) return;
    bool stillPlaying = effect_ && effect_->isPlaying();
    if (!stillPlaying || elapsed >= *lengthMs + kEffectGraceMs) wait.quit();
  });
  check.start(10);
  wait.exec(QEventLoop::ExcludeUserInputEvents);
}

void QtSoundDevice::StopEffect() {
  if (effect_) effect_->stop();
}

}  // namespace varneth
