// System services for tests: a clock that shows what the test sets, in the zones it sets, a
// product name it chooses, and fonts that are only recorded.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/event_loop.h"
#include "platform/system_services.h"

namespace varneth {

class HeadlessSystemServices : public SystemServices {
 public:
  // With a loop, the clock moves on with the loop's game time, so a script that pauses sees time
  // pass.
  explicit HeadlessSystemServices(const EventLoop* loop = nullptr) : loop_(loop) {}

  int64_t UtcMs() const override { return startUtcMs_ + (loop_ ? loop_->NowMs() : 0); }
  int32_t UtcOffsetSeconds(int64_t utcMs) const override;
  std::string ProductName() const override { return productName; }
  bool AddApplicationFont(const std::string& name, const std::string& path) override {
    fonts.push_back(name + "|" + path);
    return true;
  }

  // The clock shows `utcMs` now (plus the loop's game time from here on).
  void SetUtcMs(int64_t utcMs) { startUtcMs_ = utcMs - (loop_ ? loop_->NowMs() : 0); }
  // The zone is `seconds` east of UTC from the moment `fromUtcMs` on (from always when omitted);
  // a later change, as summer time is, starts at its own moment.
  void SetUtcOffset(int32_t seconds, int64_t fromUtcMs = INT64_MIN) {
    offsets_[fromUtcMs] = seconds;
  }

  uint64_t RandomSeed() const override {
    return randomSeed ? *randomSeed : SystemServices::RandomSeed();
  }

  std::string productName = "Linux";
  // A fixed seed for the random numbers of the sessions started from here on; none: the clocks'.
  std::optional<uint64_t> randomSeed;
  std::vector<std::string> fonts;  // "name|path" for every font added

 private:
  const EventLoop* loop_;
  int64_t startUtcMs_ = 0;
  std::map<int64_t, int32_t> offsets_;
};

}  // namespace varneth
