// Token buckets per client address.
#include "service/rate_limiter.h"

#include <algorithm>
#include <iterator>

namespace varneth::service {

// Each call first refills the address's bucket, adding perSecond tokens per elapsed second and
// capping at burst; a request then takes one whole token.
bool RateLimiter::Allow(const std::string& address, std::int64_t nowMs) {
  if (perSecond_ <= 0) return true;
  std::lock_guard lock(mutex_);
  auto refill = [&](Bucket& b) {
    // A clock that steps back adds no tokens and drains none.
    const double elapsed = static_cast<double>(std::max<std::int64_t>(0, nowMs - b.lastMs));
    b.tokens = std::min(burst_, b.tokens + elapsed * perSecond_ / 1000.0);
    b.lastMs = nowMs;
  };
  // Once the table holds kPruneAt addresses, each call refills every bucket and erases the full
  // ones. A new bucket starts full anyway, so forgetting them changes no answer.
  if (buckets_.size() >= kPruneAt) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
      refill(it->second);
      it = it->second.tokens >= burst_ ? buckets_.erase(it) : std::next(it);
    }
  }
  auto [it, added] = buckets_.try_emplace(address, Bucket{burst_, nowMs});
  Bucket& bucket = it->second;
  if (!added) refill(bucket);
  if (bucket.tokens < 1) return false;
  bucket.tokens -= 1;
  return true;
}

}  // namespace varneth::service
