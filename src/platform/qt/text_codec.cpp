// Conversion between the engine's Windows-1252 bytes and Qt's Unicode strings.
#include "platform/qt/text_codec.h"

#include <array>

namespace varneth {
namespace {

// The characters of bytes 80 to 9F. Bytes 00-7F and A0-FF are the code points of the same number.
constexpr std::array<char16_t, 32> kCharsOf80To9F = {
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178',
};

char16_t CharOfByte(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kCharsOf80To9F[byte - 0x80];
  return byte;
}

// The byte of a UTF-16 unit that is a whole character, or '?' when Windows-1252 has none.
char ByteOfChar(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (size_t i = 0; i < kCharsOf80To9F.size(); ++i)
    if (kCharsOf80To9F[i] == c) return static_cast<char>(0x80 + i);
  return '?';
}

}  // namespace

QString FromCp1252(std::string_view bytes) {
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (unsigned char byte : bytes) *out++ = QChar(CharOfByte(byte));
  return text;
}

std::string ToCp1252(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    char16_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      // One character in two units: it lies beyond every Windows-1252 character.
      bytes += '?';
      ++i;
    } else if (QChar::isSurrogate(c)) {
      bytes += '?';
    } else {
      bytes += ByteOfChar(c);
    }
  }
  return bytes;
}

}  // namespace varneth
