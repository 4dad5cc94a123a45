// Byte-text helpers of the script language: trimming and the integer and real rules.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace varneth {

// Removes the characters with codes up to 32 at both ends.
std::string_view Trim(std::string_view s);

// The integer rule: optional blanks, an optional sign, then decimal digits, or hexadecimal digits
// after "$", "x", "X", "0x" or "0X"; nothing may follow the digits, and the value must fit in a
// signed 32-bit integer. ParseInt reads the plain digits of most numbers in line, and leaves
// the rest of the rule to ParseIntInFull, which takes any text.
bool ParseIntInFull(std::string_view s, int32_t& value);
inline bool ParseInt(std::string_view s, int32_t& value) {
  // Most integers in games are a few plain decimal digits: nine of them cannot overflow.
  if (!s.empty() && s.size() <= 9) {
    uint32_t plain = 0;
    size_t k = 0;
    for (; k < s.size(); ++k) {
      uint32_t digit = static_cast<unsigned char>(s[k]) - uint32_t{'0'};
      if (digit > 9) break;
      plain = plain * 10 + digit;
    }
    if (k == s.size()) {
      value = static_cast<int32_t>(plain);
      return true;
    }
  }
  return ParseIntInFull(s, value);
}
// The integer of `s`, or `fallback` when `s` breaks the rule.
inline int32_t IntOr(std::string_view s, int32_t fallback) {
  int32_t v;
  return ParseInt(s, v) ? v : fallback;
}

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

// The words at both ends of `size` bytes (one to two words long) are the same in `a` and `b`.
template <class Word>
inline bool SameEnds(const char* a, const char* b, size_t size) {
  Word x[2], y[2];
  std::memcpy(&x[0], a, sizeof(Word));
  std::memcpy(&y[0], b, sizeof(Word));
  std::memcpy(&x[1], a + size - sizeof(Word), sizeof(Word));
  std::memcpy(&y[1], b + size - sizeof(Word), sizeof(Word));
  return ((x[0] ^ y[0]) | (x[1] ^ y[1])) == 0;
}

// The first `size` bytes of `a` and `b` are the same. For the short texts of counters, labels and
// register names it compares a word or two at a time in line, where memcmp would be a call.
inline bool SameBytes(const char* a, const char* b, size_t size) {
  if (size >= 8 && size <= 16) return SameEnds<uint64_t>(a, b, size);
  if (size >= 4 && size < 8) return SameEnds<uint32_t>(a, b, size);
  if (size < 4) {
    for (size_t i = 0; i < size; ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
  return std::memcmp(a, b, size) == 0;
}
inline bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && SameBytes(a.data(), b.data(), a.size());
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
