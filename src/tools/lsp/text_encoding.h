// The language server's boundary between an editor's UTF-8 and the scripts' Windows-1252 bytes.
#pragma once

#include <string>
#include <string_view>

namespace varneth::lsp {

// Windows-1252 bytes as UTF-8. The five bytes the code page leaves undefined keep their number
// (U+0081 ...), so that every byte survives the round trip.
std::string Utf8FromCp1252(std::string_view bytes);

// UTF-8 as Windows-1252 bytes. A character outside the code page becomes "?", and one outside
// the Basic Multilingual Plane "??": one byte for each UTF-16 code unit, so that a byte's column
// is the character offset an editor counts in UTF-16. Invalid UTF-8 bytes become "?".
std::string Cp1252FromUtf8(std::string_view text);

}  // namespace varneth::lsp
