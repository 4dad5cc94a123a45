// Colour texts in the three forms that games write them in: the settings and the main engine's
// pairs, the arcade's digits from the left, and the filters' numbers.
#include "graphics/colour_text.h"

#include <gtest/gtest.h>

#include "graphics/bitmap.h"

namespace varneth {
namespace {

TEST(ColourTextTest, EachFormAcceptsItsOwnTexts) {
  constexpr auto kPairs = ColourForm::kPairs;
  constexpr auto kFromLeft = ColourForm::kFromLeft;
  constexpr auto kNumber = ColourForm::kNumber;
  struct Case {
    const char* text;
    ColourForm form;
    std::optional<uint32_t> colour;  // nothing: not a colour in that form
  };
  const Case cases[] = {
      {"FF8000", kPairs, Rgb(0xFF, 0x80, 0x00)},
      {"ff8000", kPairs, Rgb(0xFF, 0x80, 0x00)},
      {"FF", kPairs, Rgb(0xFF, 0, 0)},  // a shorter text gives what its pairs give
      {"12345", kPairs, Rgb(0x12, 0x34, 0x05)},
      {"1234567", kPairs, Rgb(0x12, 0x34, 0x56)},  // past the sixth digit nothing is read
      {"", kPairs, std::nullopt},
      {"GG0000", kPairs, std::nullopt},
      {"12 456", kPairs, std::nullopt},
      {" FF800", kPairs, std::nullopt},  // blanks are not trimmed away

      {"FF8000", kFromLeft, Rgb(0xFF, 0x80, 0x00)},
      {"ABC", kFromLeft, Rgb(0xAB, 0xC0, 0x00)},  // read from the left, unlike the pairs
      {" F ", kFromLeft, Rgb(0xF0, 0, 0)},        // blanks around are ignored
      {"1234567", kFromLeft, std::nullopt},
      {"", kFromLeft, std::nullopt},
      {"   ", kFromLeft, std::nullopt},
      {"12x", kFromLeft, std::nullopt},

      {"FF8000", kNumber, 0xFF8000u},
      {"1", kNumber, 1u},
      {"FFFFFFFF", kNumber, 0xFFFFFFFFu},
      {"123456789", kNumber, std::nullopt},
      {"", kNumber, std::nullopt},
      {" 12", kNumber, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\" in form " + std::to_string(int(c.form)));
    EXPECT_EQ(ParseColourText(c.text, c.form), c.colour);
  }
}

TEST(ColourTextTest, PairsReportTheDigitsAsRead) {
  std::string digits;
  ParseColourText("12345", ColourForm::kPairs, &digits);
  EXPECT_EQ(digits, "53412");
  ParseColourText("zz", ColourForm::kPairs, &digits);
  EXPECT_EQ(digits, "zz");
}

}  // namespace
}  // namespace varneth
