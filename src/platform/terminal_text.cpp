// Text for people: the program's own messages and the trace, in the encoding of the terminal.
#include "platform/terminal_text.h"

#include <locale.h>

#include <climits>
#include <cstdio>
#include <cwchar>

namespace varneth {
namespace {

// Windows-1252 bytes 80 to 9F; the five it leaves undefined keep their number (control
// characters, escaped like the others).
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

char32_t FromCp1252Byte(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char32_t{byte};
}

bool IsControl(char32_t c) {
  return (c < 0x20 && c != '\t' && c != '\n') || (c >= 0x7F && c < 0xA0);
}

void Append(std::u32string& out, char32_t c) {
  if (!IsControl(c)) {
    out += c;
    return;
  }
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(c));
  for (const char* p = escape; *p; ++p) out += static_cast<char32_t>(*p);
}

// The length of the valid UTF-8 sequence of two or more bytes at `at`, 0 when there is none.
size_t Utf8Sequence(std::string_view bytes, size_t at, char32_t& c) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
  const unsigned char lead = b(0);
  size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                 : 0;
  if (length == 0 || at + length > bytes.size()) return 0;
  c = lead & (0xFF >> (length + 1));
  for (size_t i = 1; i < length; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b(i) & 0x3F);
  }
  // Overlong forms, surrogates and values beyond Unicode are no UTF-8.
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < least[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0;
  return length;
}

}  // namespace

std::u32string MessageCharacters(std::string_view bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) {
    char32_t c;
    if (size_t length = Utf8Sequence(bytes, at, c)) {
      Append(out, c);
      at += length;
    } else {
      Append(out, FromCp1252Byte(static_cast<unsigned char>(bytes[at++])));
    }
  }
  return out;
}

std::u32string Cp1252Characters(std::string_view bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  for (char byte : bytes) Append(out, FromCp1252Byte(static_cast<unsigned char>(byte)));
  return out;
}

std::string InLocaleEncoding(std::u32string_view text) {
  // The user's locale, made once and used only here: the rest of the program keeps the locale it
  // runs in, so that no conversion elsewhere changes with the user's settings.
  static locale_t userLocale = [] {
    locale_t made = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    return made ? made : ::newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
  }();
  std::string out;
  out.reserve(text.size());
  if (!userLocale) {
    for (char32_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
  }
  locale_t previous = ::uselocale(userLocale);
  std::mbstate_t state{};
  char buffer[MB_LEN_MAX];
  for (char32_t c : text) {
    size_t n = std::wcrtomb(buffer, static_cast<wchar_t>(c), &state);
    if (n == static_cast<size_t>(-1)) {
      state = std::mbstate_t{};
      out += '?';
    } else {
      out.append(buffer, n);
    }
  }
  ::uselocale(previous);
  return out;
}

std::string MessageForTerminal(std::string_view bytes) {
  return InLocaleEncoding(MessageCharacters(bytes));
}

namespace {

template <typename Args>
std::string FillFrom(std::string_view pattern, const Args& args) {
  std::string filled;
  filled.reserve(pattern.size());
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    const size_t index = next >= '1' && next <= '9' ? static_cast<size_t>(next - '1') : 9;
    if (pattern[i] == '%' && index < args.size()) {
      filled += *(args.begin() + index);
      ++i;
    } else {
      filled += pattern[i];
    }
  }
  return filled;
}

}  // namespace

std::string FillPlaceholders(std::string_view pattern,
                             std::initializer_list<std::string_view> args) {
  return FillFrom(pattern, args);
}

std::string FillPlaceholders(std::string_view pattern, const std::vector<std::string>& args) {
  return FillFrom(pattern, args);
}

}  // namespace varneth
