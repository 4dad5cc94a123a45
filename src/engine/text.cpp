// Byte-text helpers of the script language: trimming and the integer and real rules.
#include "engine/text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace varneth {

// The unsigned cast keeps bytes from 128 up, which as signed chars would fall below 32 and be
// trimmed.
std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  return s.substr(b, e - b);
}

bool ParseIntInFull(std::string_view s, int32_t& value) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int base = 10;
  // After the sign, "$", "x" or "X" alone, or "0x", switch to base 16, so "-$1F" gives -31.
  if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= s.size()) return false;
  uint64_t magnitude = 0;
  // A negative value may reach 2^31 but a positive one only 2^31 - 1, so "-2147483648" passes and
  // "2147483648" fails.
  const uint64_t limit = negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
  for (; i < s.size(); ++i) {
    char c = s[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return false;
    }
    if (digit >= base) return false;
    magnitude = magnitude * base + digit;
    if (magnitude > limit) return false;
  }
  // Negating through int64_t turns a magnitude of 2^31 into INT32_MIN without overflow.
  value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude))
                   : static_cast<int32_t>(magnitude);
  return true;
}

bool ParseReal(std::string_view s, double& value) {
  s = Trim(s);
  if (s.empty()) return false;
  // Check the shape first: from_chars alone would also take "inf", "nan" and hexadecimal forms.
  size_t i = 0, digits = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  // "." alone is refused, while "5." and ".5" both pass.
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != s.size()) return false;
  // std::from_chars takes a leading "-" but not "+", so a plus that the shape check accepted is
  // dropped here.
  std::string_view number = s[0] == '+' ? s.substr(1) : s;
  double v = 0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
  // An out-of-range text such as "1e999" fails here and leaves `value` unchanged.
  if (ec != std::errc() || end != number.data() + number.size()) return false;
  value = v;
  return true;
}

std::string IntText(int64_t value) {
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

}  // namespace varneth

namespace varneth {

std::string FileUrlOfFolder(std::string_view folder) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : folder) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

std::string FormatGroupedReal(double value) {
  char buffer[400];
  // The sign is set aside so that grouping sees digits only; 400 bytes exceed the widest "%.5f" of
  // a finite double, a little over 300 characters.
  int n = std::snprintf(buffer, sizeof buffer, "%.5f", value < 0 ? -value : value);
  if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer) return {};
  std::string digits(buffer, static_cast<size_t>(n));
  size_t point = digits.find('.');
  std::string whole = digits.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : digits.substr(point + 1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  // Dropping a whole part of "0" makes 0.5 give ".5"; zero itself gives empty text.
  if (whole == "0") whole.clear();
  std::string grouped;
  for (size_t i = 0; i < whole.size(); ++i) {
    // A comma goes before each digit that has a multiple of three digits after it: "1234567"
    // becomes "1,234,567".
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
    grouped += whole[i];
  }
  if (!fraction.empty()) grouped += "." + fraction;
  // The empty check keeps a negative that rounds to zero, such as -0.000001, from coming out as a
  // lone "-".
  if (value < 0 && !grouped.empty()) grouped.insert(grouped.begin(), '-');
  return grouped;
}

}  // namespace varneth

namespace varneth {

std::string GeneralRealText(double value) {
  if (value == 0) return "0";
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  char buffer[64];
  // "%.14e" rounds to 15 significant digits, so 0.1 + 0.2 comes out as "0.3".
  std::snprintf(buffer, sizeof buffer, "%.14e", value < 0 ? -value : value);
  // buffer: d.dddddddddddddde[+-]xx
  std::string text(buffer);
  size_t e = text.find('e');
  std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
  int exponent = std::atoi(text.c_str() + e + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = value < 0 ? "-" : "";
  // For example 123.5 has exponent 2 and gives "123.5", 0.00123 has exponent -3 and gives
  // "0.00123", and 1e20 gives "1E20".
  if (exponent >= 15 || exponent < -5) {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += "E" + std::to_string(exponent);
  } else if (exponent < 0) {
    out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  } else {
    size_t whole = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= whole) {
      // Too few digits for the whole part are padded with zeros: 100 keeps only the digit "1" and
      // gets "00" back.
      out += digits + std::string(whole - digits.size(), '0');
    } else {
      out += digits.substr(0, whole) + "." + digits.substr(whole);
    }
  }
  return out;
}

}  // namespace varneth
