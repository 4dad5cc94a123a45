// The tool's bounds on game time: a game that never stops still ends.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/interpreter.h"
#include "platform/headless_event_loop.h"

namespace varneth {

// Game time ends `ms` milliseconds from now (negative: no bound): the loop's clock stops there,
// which ends every wait, every delayed run and every run at its next line.
inline void LimitGameTime(HeadlessEventLoop& loop, int64_t ms) {
  if (ms < 0) return loop.SetTimeLimit(std::numeric_limits<int64_t>::max());
  const int64_t now = loop.NowMs();
  const int64_t end = ms > std::numeric_limits<int64_t>::max() - now
                          ? std::numeric_limits<int64_t>::max()
                          : now + ms;
  loop.SetTimeLimit(end);
}

// The bounds of one script or window action. "--for" gives the game `forMs` of game time after
// the lines of the run it started, as it always has, and now also ends there what follows them:
// delayed runs that recall each other for ever, and timers. "--max-time" counts from the start
// and also ends the run's own lines, for a script that pauses in an endless loop.
class GameTimeBounds {
 public:
  // Lives as long as runs can end: the tool keeps it until it shuts the game down.
  GameTimeBounds(Interpreter& in, HeadlessEventLoop& loop, int64_t forMs, int64_t maxMs)
      : loop_(loop), forMs_(forMs), maxMs_(maxMs) {
    if (forMs_ < 0) return;
    in.steps.Add(RunPoint::kEndOfRun, "bound game time", [this](Interpreter& in) {
      // Runs that a pause of the started run let in end first and are not the started run.
      if (!armed_ || in.RunDepth() != 1) return;
      armed_ = false;
      LimitGameTime(loop_, maxMs_ >= 0 ? std::min(forMs_, Remaining()) : forMs_);
    });
  }

  // Before the script and before each action: game time is bounded afresh.
  void Start() {
    armed_ = true;
    LimitGameTime(loop_, maxMs_);
    const int64_t now = loop_.NowMs();
    maxEnd_ = maxMs_ < 0 || maxMs_ > std::numeric_limits<int64_t>::max() - now
                  ? std::numeric_limits<int64_t>::max()
                  : now + maxMs_;
  }

 private:
  int64_t Remaining() const { return std::max<int64_t>(0, maxEnd_ - loop_.NowMs()); }

  HeadlessEventLoop& loop_;
  int64_t forMs_, maxMs_;
  int64_t maxEnd_ = std::numeric_limits<int64_t>::max();
  bool armed_ = false;
};

}  // namespace varneth
