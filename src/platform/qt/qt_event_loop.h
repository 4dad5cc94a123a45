// The player's event loop: Qt's event pump and timers on the wall clock.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <vector>

#include "platform/event_loop.h"

class QEventLoop;

namespace varneth {

// Lives on the thread of the QCoreApplication, which must exist before the loop is made and
// outlive it. Handlers queued with Post that have not run when the loop is destroyed never run.
class QtEventLoop : public EventLoop {
 public:
  QtEventLoop();
  ~QtEventLoop() override;

  void ProcessEvents() override;
  void ProcessNonInputEvents() override;
  void Sleep(int64_t ms) override;
  int64_t NowMs() const override { return clock_.elapsed(); }
  void Post(std::function<void()> handler) override;
  std::unique_ptr<Timer> MakeTimer(std::function<void()> onTick) override;
  void Run(int64_t ms) override;
  void Quit() override;
  bool QuitRequested() const override { return quit_; }

 private:
  QElapsedTimer clock_;
  QObject postTarget_;  // receives the posted handlers, and takes the unrun ones with it
  std::vector<QEventLoop*> running_;  // the calls of Run in progress, innermost last
  int nonInputDepth_ = 0;             // calls of ProcessNonInputEvents in progress
  // Posted handlers that came due inside ProcessNonInputEvents, posted again once it is over.
  std::vector<std::function<void()>> heldPosts_;
  bool quit_ = false;
};

// While one of these lives, the timers of every QtEventLoop stay silent, as they would while the
// user-interface thread is blocked: a timer that comes due fires once after the last hold ends.
// Waits that must pump events for the platform's sake (a sound played to its end) hold them.
class TimerHold {
 public:
  TimerHold();
  ~TimerHold();
  TimerHold(const TimerHold&) = delete;
  TimerHold& operator=(const TimerHold&) = delete;
};

}  // namespace varneth
