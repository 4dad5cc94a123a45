// Trimming, the integer and real rules, and the number and URL formats of the text helpers.
#include "engine/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace varneth {
namespace {

// Codes 0 to 32 are removed at both ends only. Codes between other characters stay where they are.
TEST(Trim, RemovesControlCharactersAndBlanksAtBothEndsOnly) {
  EXPECT_EQ(Trim("  \t fim \r\n"), "fim");
  std::string withNul =
      "\x01\x1F"
      "a b ";
  // The NUL is appended separately because a std::string built from a char pointer stops at the
  // first NUL.
  withNul += '\0';
  EXPECT_EQ(Trim(withNul), "a b");
  EXPECT_EQ(Trim("a \t b"), "a \t b");
  EXPECT_EQ(Trim(" \t\r\n "), "");
  EXPECT_EQ(Trim(""), "");
  // Codes above 32 stay, the no-break space and DEL included.
  EXPECT_EQ(Trim("\xA0x\x7F"), "\xA0x\x7F");
}

// The expected value is only compared when valid is true.
struct IntCase {
  const char* text;
  bool valid;
  int32_t value;
};

// As the table shows, the rule allows leading blanks (but not tabs), one optional sign, then
// decimal digits or hex digits after "$", "x", "X", "0x" or "0X". Nothing may follow the digits,
// and the result must fit in int32_t. For example, "-$10" gives -16.
TEST(ParseInt, FollowsTheIntegerRule) {
  const IntCase cases[] = {
      {"0", true, 0},
      {"42", true, 42},
      {"007", true, 7},
      {"  12", true, 12},
      {"+5", true, 5},
      {"-5", true, -5},
      {"-0", true, 0},
      {" -31", true, -31},
      {"$1F", true, 31},
      {"$ff", true, 255},
      {"x10", true, 16},
      {"X10", true, 16},
      {"0x1a", true, 26},
      {"0X1A", true, 26},
      {"-$10", true, -16},
      {"+0x10", true, 16},
      {"$FF00FF", true, 0xFF00FF},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"$7FFFFFFF", true, 2147483647},
      // Not integers: nothing may follow the digits, not even a blank.
      {"12 ", false, 0},
      {"1 2", false, 0},
      {"12a", false, 0},
      {"1.5", false, 0},
      {"", false, 0},
      {" ", false, 0},
      {"+", false, 0},
      {"-", false, 0},
      {"+ 5", false, 0},
      {"$", false, 0},
      {"x", false, 0},
      {"0x", false, 0},
      {"$G", false, 0},
      {"$-5", false, 0},
      {"--5", false, 0},
      {"abc", false, 0},
      {"\t5", false, 0},
      // Outside a signed 32-bit integer.
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"$80000000", false, 0},
      {"99999999999", false, 0},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    // The value is seeded with a non-zero number, so a valid parse of "0" or "-0" is seen to
    // overwrite it.
    int32_t value = 12345;
    EXPECT_EQ(ParseInt(c.text, value), c.valid);
    if (c.valid) {
      EXPECT_EQ(value, c.value);
    }
    // IntOr returns the fallback -77 exactly in the cases where ParseInt fails.
    EXPECT_EQ(IntOr(c.text, -77), c.valid ? c.value : -77);
  }
}

struct RealCase {
  const char* text;
  bool valid;
  double value;
};

// Blanks may surround the number, and an exponent is accepted. A comma decimal, a hex prefix,
// "inf", "nan" and trailing text are all rejected.
TEST(ParseReal, UsesThePointAndAllowsBlanksAround) {
  const RealCase cases[] = {
      {"1.5", true, 1.5},  {"-0.25", true, -0.25},  {"+2", true, 2},    {"  3.75  ", true, 3.75},
      {"1e3", true, 1000}, {"2.5E-2", true, 0.025}, {"7e+1", true, 70}, {"1,5", false, 0},
      {"", false, 0},      {"   ", false, 0},       {"abc", false, 0},  {"1.5x", false, 0},
      {"1e", false, 0},    {"1 5", false, 0},       {"inf", false, 0},  {"nan", false, 0},
      {"$10", false, 0},
  };
  for (const RealCase& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    double value = 0;
    EXPECT_EQ(ParseReal(c.text, value), c.valid);
    if (c.valid) {
      EXPECT_DOUBLE_EQ(value, c.value);
    }
  }
}

// Values are rounded to five decimals before the integer part is grouped, so 999.999999 becomes
// "1,000". A zero integer part is written as nothing (0.5 gives ".5"), and 0 gives an empty
// string.
TEST(FormatGroupedReal, GroupsThousandsAndKeepsAtMostFiveDecimals) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {12, "12"},
      {1234567.125, "1,234,567.125"},
      {1000000000, "1,000,000,000"},
      {999, "999"},
      {1000, "1,000"},
      {0.5, ".5"},
      {0.25, ".25"},
      {2.10, "2.1"},
      {3.0000001, "3"},
      {2.123456, "2.12346"},
      {999.999999, "1,000"},
      {-1234.5, "-1,234.5"},
      {0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(FormatGroupedReal(c.value), c.text);
  }
}

// Every length, short and long, and a difference at every position, the first and last included:
// the word-wise comparison must not miss a byte between or at its two ends.
TEST(SameText, FindsADifferenceAtAnyPositionOfAnyLength) {
  // Lengths 0 to 40 cover strings shorter and longer than a word. The size+1 check shows that a
  // longer string never compares equal to a shorter one.
  for (size_t size = 0; size <= 40; ++size) {
    const std::string a(size, 'a');
    EXPECT_TRUE(SameText(a, std::string(size, 'a'))) << size;
    EXPECT_FALSE(SameText(a, std::string(size + 1, 'a'))) << size;
    for (size_t at = 0; at < size; ++at) {
      std::string b = a;
      // Any byte other than 'a' will do.
      b[at] = '\xE1';
      EXPECT_FALSE(SameText(a, b)) << size << " at " << at;
    }
  }
}

TEST(FileUrlOfFolder, WritesTheFolderAsAFileUrlWithBlanksEncoded) {
  EXPECT_EQ(FileUrlOfFolder("/jogos/aventura/"), "file:///jogos/aventura/");
  EXPECT_EQ(FileUrlOfFolder("/meus jogos/a b/"), "file:///meus%20jogos/a%20b/");
}

}  // namespace
}  // namespace varneth
