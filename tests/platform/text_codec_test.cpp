// Windows-1252 to Unicode and back: every byte survives, unknown characters become '?'.
#include "platform/qt/text_codec.h"

#include <gtest/gtest.h>

namespace varneth {
namespace {

TEST(TextCodecTest, EveryByteSurvivesARoundTrip) {
  std::string bytes;
  // All 256 byte values in order: each must become exactly one UTF-16 unit and come back as the
  // same byte.
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  QString text = FromCp1252(bytes);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(ToCp1252(text), bytes);
}

TEST(TextCodecTest, BytesBecomeTheirCharactersAndBack) {
  struct Case {
    unsigned char byte;
    char16_t character;
  };
  // The five bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1
  // control of the same number and back, while the other bytes from 0x80 to 0x9F map to printable
  // characters, such as 0x80 to the euro sign.
  const Case cases[] = {
      {0x00, u'\0'},     {'A', u'A'},       {0x7F, u'\u007F'}, {0x80, u'\u20AC'}, {0x81, u'\u0081'},
      {0x83, u'\u0192'}, {0x8A, u'\u0160'}, {0x8C, u'\u0152'}, {0x8D, u'\u008D'}, {0x8E, u'\u017D'},
      {0x8F, u'\u008F'}, {0x90, u'\u0090'}, {0x91, u'\u2018'}, {0x96, u'\u2013'}, {0x98, u'\u02DC'},
      {0x99, u'\u2122'}, {0x9D, u'\u009D'}, {0x9E, u'\u017E'}, {0x9F, u'\u0178'}, {0xA0, u'\u00A0'},
      {0xE7, u'\u00E7'}, {0xFF, u'\u00FF'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "byte " << std::hex << int{c.byte});
    std::string byte(1, static_cast<char>(c.byte));
    EXPECT_EQ(FromCp1252(byte), QString(QChar(c.character)));
    EXPECT_EQ(ToCp1252(QString(QChar(c.character))), byte);
  }
}

TEST(TextCodecTest, CharactersWithoutAByteBecomeQuestionMarks) {
  struct Case {
    const char* what;
    QString text;
    std::string bytes;
  };
  // A C1 control whose byte already stands for another character, like U+0080 whose byte 0x80 is
  // the euro sign, has no byte of its own and so gives '?', as do lone surrogates.
  const Case cases[] = {
      {"control 80, whose byte means the euro sign", QString(QChar(0x80)), "?"},
      {"control 9F, whose byte means Y diaeresis", QString(QChar(0x9F)), "?"},
      {"A macron", QString(QChar(0x0100)), "?"},
      {"a CJK ideograph", QString::fromUtf8("\xE4\xB8\xAD"), "?"},
      {"a character in two UTF-16 units", QString::fromUtf8("\xF0\x9F\x98\x80"), "?"},
      {"a high surrogate alone", QString(QChar(0xD83D)), "?"},
      {"a low surrogate alone", QString(QChar(0xDE00)), "?"},
      {"a mixed text", QString::fromUtf8("a\xE2\x82\xAC b\xF0\x9F\x98\x80\xC3\xA7\xE4\xB8\xAD"),
       "a\x80 b?\xE7?"},
  };
  // In the mixed text the emoji, two UTF-16 units, yields a single '?', while the euro sign and ç
  // take their bytes 0x80 and 0xE7.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ToCp1252(c.text), c.bytes);
  }
}

}  // namespace
}  // namespace varneth
