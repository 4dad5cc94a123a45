// Colour texts of games: hexadecimal digits read in each of the forms that commands and
// settings use, in one place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varneth {

enum class ColourForm {
  // RRGGBB by its pairs, each pair one channel: a shorter text gives what its pairs give ("FF"
  // is red, "12345" is 12 34 05) and digits past the sixth are not read. Settings and the main
  // engine's commands.
  kPairs,
  // One to six digits read from the left as RRGGBB, blanks around them ignored: "F" is F0 00 00;
  // more than six is no colour. The arcade's commands.
  kFromLeft,
  // One to eight digits as one number 0xRRGGBB; eight digits with the top bit set read as a
  // negative number. The filters' limit colour, which may lie beyond a channel's 255.
  kNumber,
};

// The value of one hexadecimal digit in either case, or -1 for any other byte.
int HexDigit(char c);

// The colour of `text` in `form`: an opaque colour for kPairs and kFromLeft, the number itself
// for kNumber; nothing when the text is not a colour in that form. For kPairs, `digits`
// receives the digits as they were read (blue, green, red), for the message of a failure.
std::optional<uint32_t> ParseColourText(std::string_view text, ColourForm form,
                                        std::string* digits = nullptr);

}  // namespace varneth
