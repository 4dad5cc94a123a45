// libFuzzer target: the walkthrough file. Whatever it reads must write back to a file that reads
// as the same walkthrough, keep its traces through an update, and equal its own replay.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "player/walkthrough.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace varneth;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  WalkError error;
  std::optional<Walkthrough> walk = ReadWalkthrough(input, error);
  if (!walk) {
    if (error.line < 1) __builtin_trap();
    return 0;
  }
  if (walk->inputs.empty() || walk->inputs.front().kind != WalkInput::Kind::kStart)
    __builtin_trap();
  // Written and read again, it is the same walkthrough.
  const std::string written = WriteWalkthrough(*walk);
  std::optional<Walkthrough> again = ReadWalkthrough(written, error);
  if (!again || WriteWalkthrough(*again) != written) __builtin_trap();
  // Its own traces put back by an update change no trace, and a replay that gave them has no
  // difference.
  std::vector<std::vector<std::string>> traces;
  std::vector<std::vector<ReplayedLine>> replayed;
  for (const WalkInput& in : walk->inputs) {
    traces.push_back(in.trace);
    replayed.emplace_back();
    for (const std::string& line : in.trace) replayed.back().push_back({line, "s", 1});
  }
  std::optional<Walkthrough> updated = ReadWalkthrough(ReplaceWalkTraces(input, traces), error);
  if (!updated || updated->inputs.size() != walk->inputs.size()) __builtin_trap();
  for (size_t i = 0; i < walk->inputs.size(); ++i)
    if (updated->inputs[i].trace != walk->inputs[i].trace) __builtin_trap();
  if (FirstWalkDifference(*walk, replayed)) __builtin_trap();
  return 0;
}
