// The tool's bound on game time: a game that never stops still ends.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/headless_event_loop.h"

namespace varneth {

// Game time ends `ms` milliseconds from now (negative: no bound): the loop's clock stops there,
// which ends every wait, every delayed run and every run at its next line, so that a script that
// recalls itself or pauses in a loop ends too.
inline void LimitGameTime(HeadlessEventLoop& loop, int64_t ms) {
  if (ms < 0) return;
  const int64_t now = loop.NowMs();
  const int64_t end = ms > std::numeric_limits<int64_t>::max() - now
                          ? std::numeric_limits<int64_t>::max()
                          : now + ms;
  loop.SetTimeLimit(end);
}

}  // namespace varneth
