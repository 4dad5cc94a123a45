// An event loop on a test clock: queued events and timer ticks fire when the clock passes their
// moment, and sleeping only moves the clock, so waiting takes no real time.
#pragma once

#include <limits>
#include <map>
#include <vector>

#include "platform/event_loop.h"

namespace varneth {

class HeadlessEventLoop : public EventLoop {
 public:
  HeadlessEventLoop();
  ~HeadlessEventLoop() override;

  void ProcessEvents() override;
  void Sleep(int64_t ms) override;
  int64_t NowMs() const override { return now_; }
  void Post(std::function<void()> handler) override;
  std::unique_ptr<Timer> MakeTimer(std::function<void()> onTick) override;
  bool Idle() const override;
  void Run(int64_t ms) override;
  void Quit() override { quit_ = true; }
  // True after Quit, and once time is up.
  bool QuitRequested() const override { return quit_ || timeUp_; }
  bool TimeUp() const override { return timeUp_; }

  // Queues a handler that becomes pending when the clock reaches `atMs`.
  void PostAt(int64_t atMs, std::function<void()> handler);
  // True while a queued handler is waiting (due or not); timers do not count.
  bool HasQueuedEvents() const { return !queue_.empty(); }
  // Runs what is pending now, again and again, until nothing queued is due.
  void Drain();
  // Game time ends at `atMs`: the clock never passes it. Whatever would take it further makes
  // time up: no handler runs any more and the loop counts as quitting, so that every wait and
  // every Run ends. A new limit lets time go on again.
  void SetTimeLimit(int64_t atMs);

 private:
  class HeadlessTimer;
  friend class HeadlessTimer;

  bool FireDueTimers();
  int64_t NextTimerDue() const;
  // Moves the clock forward to `atMs`; beyond the time limit, only to it, and time is up.
  void AdvanceTo(int64_t atMs);
  // The clock `ms` from now, saturated.
  int64_t ClockAfter(int64_t ms) const;

  int64_t now_ = 0;
  int64_t timeLimit_ = std::numeric_limits<int64_t>::max();
  bool quit_ = false;
  bool timeUp_ = false;
  uint64_t sequence_ = 0;
  // Keyed by (due time, order of posting), so events due together run in posting order.
  std::map<std::pair<int64_t, uint64_t>, std::function<void()>> queue_;
  std::vector<HeadlessTimer*> timers_;
};

}  // namespace varneth
