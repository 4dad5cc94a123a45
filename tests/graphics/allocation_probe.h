// Watches the size of each heap allocation made through operator new while a probe is alive.
#pragma once

#include <cstddef>

namespace varneth::testing {

// While alive, records the largest single operator-new request of the program, so that a test can
// show that a decoder turned a huge declared size down before allocating anything for it.
class AllocationProbe {
 public:
  AllocationProbe();
  ~AllocationProbe();
  AllocationProbe(const AllocationProbe&) = delete;
  AllocationProbe& operator=(const AllocationProbe&) = delete;

  size_t LargestBytes() const;
};

}  // namespace varneth::testing
