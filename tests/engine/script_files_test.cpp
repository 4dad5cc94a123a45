#include <gtest/gtest.h>

#include "engine/script_files.h"

namespace varneth {
TEST(Scramble, RoundTrip) {
  Lines lines{"abc", "", "fim"};
  Lines back = DescrambleText(ScrambleLines(lines));
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[0], "abc ");
}
}  // namespace varneth
