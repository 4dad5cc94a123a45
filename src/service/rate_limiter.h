// Requests per client address, as token buckets: each address may send `perSecond` requests a
// second on average, and up to `burst` at once.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace varneth::service {

class RateLimiter {
 public:
  // `perSecond` 0 lets everything through.
  RateLimiter(double perSecond, double burst) : perSecond_(perSecond), burst_(burst) {}

  // True when the address may send one more request at `nowMs` (a steady clock's milliseconds).
  bool Allow(const std::string& address, std::int64_t nowMs);

 private:
  struct Bucket {
    double tokens = 0;
    std::int64_t lastMs = 0;
  };
  // Full buckets are forgotten now and then, so that the table does not grow with every
  // address ever seen.
  static constexpr std::size_t kPruneAt = 10000;

  double perSecond_, burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace varneth::service
