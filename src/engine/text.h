// Byte-text helpers of the script language: trimming and the integer and real rules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace varneth {

// Removes the characters with codes up to 32 at both ends.
std::string_view Trim(std::string_view s);

// The integer rule: optional blanks, an optional sign, then decimal digits, or hexadecimal digits
// after "$", "x", "X", "0x" or "0X"; nothing may follow the digits, and the value must fit in a
// signed 32-bit integer.
bool ParseInt(std::string_view s, int32_t& value);
// The integer of `s`, or `fallback` when `s` breaks the rule.
int32_t IntOr(std::string_view s, int32_t fallback);

// The real rule: "." as the decimal point, an optional exponent, blanks allowed around it.
bool ParseReal(std::string_view s, double& value);

std::string IntText(int64_t value);

// True when `text` contains `part` (a plain byte substring test; an empty part is contained).
inline bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}
inline bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace varneth

namespace varneth {

// A folder as a file URL: "file://" and the absolute path with every byte outside the unreserved
// characters and "/" percent-encoded.
std::string FileUrlOfFolder(std::string_view absoluteFolder);

// A real with at most five decimals, trailing zeros and a bare point dropped, no digit before the
// point below 1, and the integer digits grouped by threes with ",".
std::string FormatGroupedReal(double value);

}  // namespace varneth

namespace varneth {

// The general real form: at most 15 significant digits, "." as the point, no trailing zeros;
// scientific ("1E20", "2.5E-6") from 10^15 up and below 0.00001.
std::string GeneralRealText(double value);

}  // namespace varneth
