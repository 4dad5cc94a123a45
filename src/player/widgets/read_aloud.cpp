// Reading aloud: the queue between the game's shown texts and the speech engine, its switch in
// the player's menu, and the engine of Qt's speech module when the player is built with it.
#include "player/widgets/read_aloud.h"

#include <QAction>
#include <QTimer>

#include "platform/qt/text_codec.h"
#include "player/widgets/player_menu.h"
#include "present/text/shown_text.h"

#ifdef VARNETH_WITH_SPEECH
#include <QTextToSpeech>
#endif

namespace varneth {
namespace {

const QString kPreference = QStringLiteral("readAloud");

#ifdef VARNETH_WITH_SPEECH
// Made at the first text, not with the player: loading an engine may take a moment.
class QtSpeaker : public Speaker {
 public:
  void Say(const QString& text) override {
    if (!Ready()) {
      Finished();
      return;
    }
    active_ = true;
    engine_->say(text);
    if (engine_->state() == QTextToSpeech::Error) Done();
  }

  void Stop() override {
    if (!engine_) return;
    engine_->stop();
    if (engine_->state() != QTextToSpeech::Speaking) Done();
  }

 private:
  bool Ready() {
    if (engine_) return engine_->state() != QTextToSpeech::Error;
    // The desktop's engine first; where its daemon does not answer, flite, which needs none.
    QStringList engines = QTextToSpeech::availableEngines();
    engines.removeAll(QStringLiteral("flite"));
    engines.append(QStringLiteral("flite"));
    for (const QString& name : engines) {
      if (!QTextToSpeech::availableEngines().contains(name)) continue;
      engine_ = std::make_unique<QTextToSpeech>(name);
      if (engine_->state() != QTextToSpeech::Error) break;
    }
    if (!engine_) return false;
    QObject::connect(engine_.get(), &QTextToSpeech::stateChanged, engine_.get(),
                     [this](QTextToSpeech::State state) {
                       if (state == QTextToSpeech::Ready || state == QTextToSpeech::Error) Done();
                     });
    return engine_->state() != QTextToSpeech::Error;
  }

  // Once a text is over, however it ended.
  void Done() {
    if (!active_) return;
    active_ = false;
    Finished();
  }

  std::unique_ptr<QTextToSpeech> engine_;
  bool active_ = false;
};
#endif

}  // namespace

std::unique_ptr<Speaker> MakeSystemSpeaker() {
#ifdef VARNETH_WITH_SPEECH
  return std::make_unique<QtSpeaker>();
#else
  return nullptr;
#endif
}

ReadAloud::ReadAloud(Interpreter& in, PlayerPreferences& preferences,
                     std::unique_ptr<Speaker> speaker)
    : in_(in), preferences_(preferences), speaker_(std::move(speaker)) {
  if (speaker_)
    speaker_->finished = [this] {
      speaking_ = false;
      Arm();
    };
  // A fresh run is a new location, or a new answer: its text cuts what is left of the last one.
  in_.steps.Add(RunPoint::kFreshRun, "read aloud: new run",
                [runs = freshRuns_](Interpreter&) { ++*runs; });
  Apply(speaker_ && preferences_.User(kPreference, false).toBool());
}

ReadAloud::~ReadAloud() {
  in_.Subsystem<ShownText>().listener = nullptr;
  if (speaker_) {
    speaker_->finished = nullptr;
    speaker_->Stop();
  }
}

void ReadAloud::AddMenuEntry(PlayerMenu& menu) {
  entry_ = menu.Add(
      Available() ? QT_TRANSLATE_NOOP("PlayerMenu", "&Read aloud")
                  : QT_TRANSLATE_NOOP("PlayerMenu", "&Read aloud (unavailable)"),
      {}, [this](bool on) { SetOn(on); }, true, on_);
  entry_->setEnabled(Available());
}

void ReadAloud::SetOn(bool on) {
  on = on && Available();
  Apply(on);
  preferences_.SetUser(kPreference, on);
}

void ReadAloud::Apply(bool on) {
  on_ = on;
  if (entry_) entry_->setChecked(on);
  ShownText& shown = in_.Subsystem<ShownText>();
  if (on) {
    shown.listener = [this](Interpreter&, std::string_view text) { Heard(text); };
    return;
  }
  shown.listener = nullptr;
  queue_.clear();
  if (speaking_ && speaker_) speaker_->Stop();
}

void ReadAloud::Heard(std::string_view text) {
  // The script is waiting: only the queue is touched here, the engine at the next pump.
  std::string words = SpokenText(text);
  if (words.empty()) return;
  queue_.push_back({FromCp1252(words), *freshRuns_});
  if (queue_.size() > kMaxQueued) queue_.pop_front();
  Arm();
}

void ReadAloud::Arm() {
  if (nextArmed_) return;
  nextArmed_ = true;
  QTimer::singleShot(0, this, [this] { SpeakNext(); });
}

void ReadAloud::SpeakNext() {
  nextArmed_ = false;
  if (!on_ || !speaker_ || queue_.empty()) return;
  // Only the newest run's texts are worth saying.
  const uint64_t newest = queue_.back().run;
  while (queue_.front().run != newest) queue_.pop_front();
  if (speaking_) {
    // What is being said belongs to an earlier run: stopped, the next text follows at once.
    if (speakingRun_ != newest) speaker_->Stop();
    return;
  }
  Waiting next = std::move(queue_.front());
  queue_.pop_front();
  speaking_ = true;
  speakingRun_ = next.run;
  speaker_->Say(next.text);
}

}  // namespace varneth
