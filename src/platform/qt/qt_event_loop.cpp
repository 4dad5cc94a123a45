// The player's event loop: Qt's event pump and timers on the wall clock.
#include "platform/qt/qt_event_loop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <climits>

namespace varneth {
namespace {

int ClampedMs(int64_t ms) { return static_cast<int>(std::clamp<int64_t>(ms, 0, INT_MAX)); }

class QtTimer;
// The timers that exist and how many holds are in force; all on the user-interface thread.
std::vector<QtTimer*> timers;
int holds = 0;

// A Timer on a QTimer. The QTimer runs only while the interval is positive: a QTimer of interval
// 0 would fire at every pump, where the engine's timers of interval 0 stay silent while active.
// Qt merges the ticks that come due while nothing pumps.
class QtTimer : public Timer {
 public:
  explicit QtTimer(std::function<void()> onTick) : onTick_(std::move(onTick)) {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Tick(); });
    timers.push_back(this);
  }
  ~QtTimer() override { std::erase(timers, this); }

  // A tick held back by a TimerHold comes once the hold is over, if the timer still runs.
  void Released() {
    if (!pending_) return;
    pending_ = false;
    QMetaObject::invokeMethod(
        &timer_, [this] { Tick(); }, Qt::QueuedConnection);
  }

  void SetInterval(int64_t ms) override {
    interval_ = ms;
    if (active_) Arm();
  }
  int64_t Interval() const override { return interval_; }
  void Start() override {
    active_ = true;
    Arm();
  }
  void Stop() override {
    active_ = false;
    pending_ = false;
    timer_.stop();
  }
  bool IsActive() const override { return active_; }

 private:
  // (Re)starts the countdown from now, or silences the timer while its interval is not positive.
  void Arm() {
    if (interval_ > 0)
      timer_.start(ClampedMs(interval_));
    else
      timer_.stop();
  }

  void Tick() {
    if (!active_ || interval_ <= 0) return;
    if (holds > 0) {
      pending_ = true;
      return;
    }
    // The handler may destroy this timer, and with it onTick_, so it runs from a copy.
    auto handler = onTick_;
    handler();
  }

  QTimer timer_;
  std::function<void()> onTick_;
  bool pending_ = false;
  int64_t interval_ = 1000;
  bool active_ = false;
};

}  // namespace

TimerHold::TimerHold() { ++holds; }

TimerHold::~TimerHold() {
  if (--holds > 0) return;
  for (QtTimer* timer : std::vector<QtTimer*>(timers)) timer->Released();
}

QtEventLoop::QtEventLoop() { clock_.start(); }

QtEventLoop::~QtEventLoop() = default;

void QtEventLoop::ProcessEvents() {
  // The queued events are sent explicitly: under the GLib dispatcher, a pump nested in the handler
  // of a queued event skips the events queued before that handler began, and a waiting command in
  // a run started by Post must still let the queued clicks and repaints through.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtEventLoop::ProcessNonInputEvents() {
  {
    TimerHold hold;
    ++nonInputDepth_;
    // Repaints asked for before a run that a posted handler started are queued before it, where
    // a nested pump under the GLib dispatcher does not look: they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    --nonInputDepth_;
  }
  if (nonInputDepth_ > 0) return;
  std::vector<std::function<void()>> held;
  held.swap(heldPosts_);
  for (auto& handler : held) Post(std::move(handler));
}

void QtEventLoop::Sleep(int64_t ms) {
  if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
}

void QtEventLoop::Post(std::function<void()> handler) {
  if (!handler) return;
  QMetaObject::invokeMethod(
      &postTarget_,
      [this, handler = std::move(handler)]() mutable {
        if (nonInputDepth_ > 0)
          heldPosts_.push_back(std::move(handler));
        else
          handler();
      },
      Qt::QueuedConnection);
}

std::unique_ptr<Timer> QtEventLoop::MakeTimer(std::function<void()> onTick) {
  return std::make_unique<QtTimer>(std::move(onTick));
}

void QtEventLoop::Run(int64_t ms) {
  if (quit_) return;
  QEventLoop loop;
  QTimer limit;
  if (ms >= 0) {
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(ClampedMs(ms));
  }
  running_.push_back(&loop);
  loop.exec();
  std::erase(running_, &loop);
}

void QtEventLoop::Quit() {
  quit_ = true;
  // A Run nested in a handler of another Run ends them all, each as control returns to it.
  for (QEventLoop* loop : running_) loop->quit();
}

}  // namespace varneth
