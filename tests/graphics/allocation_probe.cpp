// Replacement operator new and delete for the tests, recording the largest request under a probe.
#include "allocation_probe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace varneth::testing {
namespace {

std::atomic<bool> gWatching{false};
std::atomic<size_t> gLargest{0};

void* Allocate(size_t size) {
  if (gWatching.load(std::memory_order_relaxed)) {
    size_t seen = gLargest.load(std::memory_order_relaxed);
    while (size > seen && !gLargest.compare_exchange_weak(seen, size)) {
    }
  }
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

AllocationProbe::AllocationProbe() {
  gLargest = 0;
  gWatching = true;
}
AllocationProbe::~AllocationProbe() { gWatching = false; }
size_t AllocationProbe::LargestBytes() const { return gLargest; }

}  // namespace varneth::testing

// All forms are replaced together so that every allocation and release meet the same allocator.
void* operator new(size_t size) {
  if (void* p = varneth::testing::Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return varneth::testing::Allocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return varneth::testing::Allocate(size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
