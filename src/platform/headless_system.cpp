// The scripted clock and zone of the tests.
#include "platform/headless_system.h"

#include <iterator>

namespace varneth {

int32_t HeadlessSystemServices::UtcOffsetSeconds(int64_t utcMs) const {
  auto it = offsets_.upper_bound(utcMs);
  if (it == offsets_.begin()) return 0;
  return std::prev(it)->second;
}

}  // namespace varneth
