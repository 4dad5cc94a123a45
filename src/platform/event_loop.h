// The event pump, sleeping and timers: everything the engine needs from an event loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace varneth {

// A repeating timer of the event loop. Its handler runs only while events are pumped. An interval
// of 0 never fires, as a stopped timer; ticks that come due while nothing pumps are merged into
// one, so a slow handler never builds up a backlog. A timer never ticks inside its own handler,
// even when the handler pumps events: a tick that came due meanwhile comes once, after it.
class Timer {
 public:
  virtual ~Timer() = default;
  virtual void SetInterval(int64_t ms) = 0;
  virtual int64_t Interval() const = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual bool IsActive() const = 0;
};

class EventLoop {
 public:
  virtual ~EventLoop() = default;

  // Lets pending input and timer events run their handlers, then returns.
  virtual void ProcessEvents() = 0;
  // Lets the windows repaint and take the window system's events (a close request among them)
  // while a request to the service waits, then returns. No input handler, no timer of the game
  // and no posted handler runs: they wait for the next ProcessEvents, so the engine is never
  // entered again from inside the request.
  virtual void ProcessNonInputEvents() {}
  // Waits without running any handler.
  virtual void Sleep(int64_t ms) = 0;
  // Milliseconds since an arbitrary start; only differences mean something.
  virtual int64_t NowMs() const = 0;
  // Queues a handler to run at the next pump, as an input event would.
  virtual void Post(std::function<void()> handler) = 0;
  virtual std::unique_ptr<Timer> MakeTimer(std::function<void()> onTick) = 0;
  // True when no event can arrive any more by itself, so waiting for one would never end. A loop
  // with a person at the keyboard is never idle.
  virtual bool Idle() const { return false; }

  // True once the loop's game time has run out, which only a loop with a time limit does (the
  // tool's bound on a game that never stops). Runs in progress then end at their next line.
  virtual bool TimeUp() const { return false; }

  // Runs the loop until Quit or until `ms` milliseconds have passed (negative: no limit).
  virtual void Run(int64_t ms) = 0;
  // Asks the loop to end: Run returns and QuitRequested stays true.
  virtual void Quit() = 0;
  virtual bool QuitRequested() const = 0;
};

}  // namespace varneth
