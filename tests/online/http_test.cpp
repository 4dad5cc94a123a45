/*
 * Checks pure helpers of the HTTP layer: percent-encoding of one URI component, the service base
 * built from a root, and a download's time-out derived from its size.
 */
#include "online/http.h"

#include <gtest/gtest.h>

namespace varneth::online {
namespace {

// Only letters, digits and -._~ stay; every other byte, NUL included, becomes % followed by two
// uppercase hex digits.
TEST(EncodeUriComponent, KeepsOnlyUnreservedBytes) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"Ana", "Ana"},
      {"a&b=c#d+e", "a%26b%3Dc%23d%2Be"},
      {"two words", "two%20words"},
      {"-._~", "-._~"},
      {"ma\xE7\xE3", "ma%E7%E3"},  // bytes stay bytes: no conversion on the way
      {std::string("a\0b", 3), "a%00b"},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeUriComponent(c.in), c.out) << c.in;
}

TEST(ServiceBase, AddsTheServicePathAfterOneSlash) {
  EXPECT_EQ(ServiceBase("http://localhost:8080/"), "http://localhost:8080/varneth/trovk/");
  EXPECT_EQ(ServiceBase("http://localhost:8080"), "http://localhost:8080/varneth/trovk/");
}

// 5000 ms plus 1000 for each whole 256 KiB: 16 MiB is 64 steps, so 69000, and 115 steps reach the
// 120000 cap.
TEST(FileTimeoutMs, GrowsASecondPer256KiBFromFiveSecondsUpTo120) {
  struct Case {
    uint64_t bytes;
    int ms;
  } cases[] = {
      {0, 5000},
      {256 * 1024 - 1, 5000},
      {256 * 1024, 6000},
      {16ull << 20, 5000 + 64 * 1000},  // the largest file the client takes
      {115ull * 256 * 1024, 120000},
      {116ull * 256 * 1024, 120000},
      {~0ull, 120000},  // an announced size no file has
  };
  for (const Case& c : cases) EXPECT_EQ(FileTimeoutMs(c.bytes), c.ms) << c.bytes;
}

}  // namespace
}  // namespace varneth::online
