// The headless event loop on a test clock.
#include "platform/headless_event_loop.h"

#include <algorithm>
#include <limits>

namespace varneth {

class HeadlessEventLoop::HeadlessTimer : public Timer {
 public:
  HeadlessTimer(HeadlessEventLoop& loop, std::function<void()> onTick)
      : loop_(&loop), onTick_(std::move(onTick)) {
    loop_->timers_.push_back(this);
  }
  ~HeadlessTimer() override {
    if (loop_) std::erase(loop_->timers_, this);
  }
  void SetInterval(int64_t ms) override {
    interval_ = ms;
    if (active_) due_ = loop_->now_ + interval_;
  }
  int64_t Interval() const override { return interval_; }
  void Start() override {
    active_ = true;
    due_ = loop_->now_ + interval_;
  }
  void Stop() override { active_ = false; }
  bool IsActive() const override { return active_; }

  bool Firing() const { return active_ && interval_ > 0; }
  int64_t Due() const { return due_; }
  // A timer whose handler pumps events does not tick inside its own tick: a tick that comes due
  // meanwhile waits until the handler has returned, and then comes once, as under Qt.
  bool Ticking() const { return ticking_; }
  void Tick() {
    // Ticks missed while nothing pumped are merged into this one.
    due_ = loop_->now_ + interval_;
    // The handler may destroy this timer: after it, only the copy and the flag's owner check
    // whether it still exists.
    auto handler = onTick_;
    HeadlessEventLoop* loop = loop_;
    ticking_ = true;
    handler();
    if (std::find(loop->timers_.begin(), loop->timers_.end(), this) != loop->timers_.end())
      ticking_ = false;
  }
  void Detach() { loop_ = nullptr; }

 private:
  HeadlessEventLoop* loop_;
  std::function<void()> onTick_;
  int64_t interval_ = 1000;
  int64_t due_ = 0;
  bool active_ = false;
  bool ticking_ = false;
};

HeadlessEventLoop::HeadlessEventLoop() = default;

HeadlessEventLoop::~HeadlessEventLoop() {
  for (HeadlessTimer* t : timers_) t->Detach();
}

void HeadlessEventLoop::Post(std::function<void()> handler) { PostAt(now_, std::move(handler)); }

void HeadlessEventLoop::PostAt(int64_t atMs, std::function<void()> handler) {
  queue_.emplace(std::make_pair(atMs, sequence_++), std::move(handler));
}

std::unique_ptr<Timer> HeadlessEventLoop::MakeTimer(std::function<void()> onTick) {
  return std::make_unique<HeadlessTimer>(*this, std::move(onTick));
}

bool HeadlessEventLoop::FireDueTimers() {
  // A handler may create or destroy timers, so work on a copy and check each is still alive.
  std::vector<HeadlessTimer*> due;
  for (HeadlessTimer* t : timers_)
    if (t->Firing() && !t->Ticking() && t->Due() <= now_) due.push_back(t);
  for (HeadlessTimer* t : due) {
    if (std::find(timers_.begin(), timers_.end(), t) == timers_.end()) continue;
    if (t->Firing() && !t->Ticking() && t->Due() <= now_) t->Tick();
  }
  return !due.empty();
}

void HeadlessEventLoop::ProcessEvents() {
  if (timeUp_) return;
  // One pass: what was due when the pump began runs once; what its handlers post waits for the
  // next pump, as in a real event loop.
  std::vector<std::function<void()>> ready;
  while (!queue_.empty() && queue_.begin()->first.first <= now_) {
    ready.push_back(std::move(queue_.begin()->second));
    queue_.erase(queue_.begin());
  }
  for (auto& handler : ready) handler();
  FireDueTimers();
}

void HeadlessEventLoop::Sleep(int64_t ms) {
  if (ms > 0) AdvanceTo(ClockAfter(ms));
}

int64_t HeadlessEventLoop::ClockAfter(int64_t ms) const {
  return ms > std::numeric_limits<int64_t>::max() - now_ ? std::numeric_limits<int64_t>::max()
                                                         : now_ + ms;
}

void HeadlessEventLoop::SetTimeLimit(int64_t atMs) {
  timeLimit_ = atMs;
  timeUp_ = false;
}

void HeadlessEventLoop::AdvanceTo(int64_t atMs) {
  if (atMs <= now_) return;
  if (atMs > timeLimit_) {
    now_ = std::max(now_, timeLimit_);
    timeUp_ = true;
    return;
  }
  now_ = atMs;
}

void HeadlessEventLoop::Drain() {
  while (!QuitRequested() && !queue_.empty() && queue_.begin()->first.first <= now_)
    ProcessEvents();
}

int64_t HeadlessEventLoop::NextTimerDue() const {
  int64_t next = std::numeric_limits<int64_t>::max();
  // A timer inside its own tick cannot fire before that tick is over.
  for (const HeadlessTimer* t : timers_)
    if (t->Firing() && !t->Ticking()) next = std::min(next, t->Due());
  return next;
}

bool HeadlessEventLoop::Idle() const {
  return queue_.empty() && NextTimerDue() == std::numeric_limits<int64_t>::max();
}

void HeadlessEventLoop::Run(int64_t ms) {
  if (ms < 0) {
    // Without a limit the loop ends once nothing queued is left; timers alone would never end it.
    while (!QuitRequested() && !queue_.empty()) {
      AdvanceTo(queue_.begin()->first.first);
      ProcessEvents();
    }
    return;
  }
  const int64_t end = ClockAfter(ms);
  ProcessEvents();
  while (!QuitRequested()) {
    int64_t next = NextTimerDue();
    if (!queue_.empty()) next = std::min(next, queue_.begin()->first.first);
    if (next > end) break;
    AdvanceTo(next);
    ProcessEvents();
  }
  if (!QuitRequested()) AdvanceTo(end);
}

}  // namespace varneth
