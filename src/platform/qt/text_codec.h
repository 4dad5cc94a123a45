// Conversion between the engine's Windows-1252 bytes and Qt's Unicode strings.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace varneth {

// Every byte becomes one character. The five bytes that Windows-1252 leaves undefined (81, 8D, 8F,
// 90, 9D) become the control characters of the same number, so that any byte string survives a
// round trip through FromCp1252 and ToCp1252.
QString FromCp1252(std::string_view bytes);

// Every character becomes one byte; a character without a Windows-1252 byte becomes '?' (a
// character outside the Basic Multilingual Plane gives a single '?').
std::string ToCp1252(const QString& text);

}  // namespace varneth
