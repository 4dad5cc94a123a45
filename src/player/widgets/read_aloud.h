// Reading aloud: each message and text block the game shows, spoken by the desktop's speech
// engine. A script never waits for it: the texts are queued and spoken once the events are
// pumped, one after the other; the text of a new run (a new location) cuts the rest.
#pragma once

#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/interpreter.h"

class QAction;

namespace varneth {

class PlayerMenu;
class PlayerPreferences;

// A speech engine: Say starts speaking and returns at once; Finished is called when the text is
// over, stopped, or could not be spoken.
class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void Say(const QString& text) = 0;
  virtual void Stop() = 0;
  std::function<void()> finished;

 protected:
  void Finished() {
    if (finished) finished();
  }
};

// Qt's speech engine, or null when the player was built without it. With no speech daemon
// running it falls back to the flite engine.
std::unique_ptr<Speaker> MakeSystemSpeaker();

class ReadAloud : public QObject {
 public:
  // Texts waiting to be spoken; a game that writes faster than a voice speaks loses the oldest.
  static constexpr size_t kMaxQueued = 16;

  // `speaker` may be null (no speech engine): the switch is then shown, and off, and disabled.
  ReadAloud(Interpreter& in, PlayerPreferences& preferences, std::unique_ptr<Speaker> speaker);
  ~ReadAloud() override;

  void AddMenuEntry(PlayerMenu& menu);
  // Turns reading on or off, and keeps the choice for the user.
  void SetOn(bool on);
  bool On() const { return on_; }
  bool Available() const { return speaker_ != nullptr; }
  size_t Queued() const { return queue_.size(); }

 private:
  void Heard(std::string_view text);
  void SpeakNext();
  void Arm();
  void Apply(bool on);

  struct Waiting {
    QString text;
    uint64_t run;
  };
  Interpreter& in_;
  PlayerPreferences& preferences_;
  std::unique_ptr<Speaker> speaker_;
  std::shared_ptr<uint64_t> freshRuns_ = std::make_shared<uint64_t>(0);
  std::deque<Waiting> queue_;
  uint64_t speakingRun_ = 0;
  bool speaking_ = false;
  bool nextArmed_ = false;
  bool on_ = false;
  QAction* entry_ = nullptr;
};

}  // namespace varneth
