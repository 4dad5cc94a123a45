// libFuzzer target: arbitrary bytes read as a scrambled ".scx" script, and the scrambler's
// promise that descrambling gives back what it scrambled.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/script_files.h"
#include "platform/files.h"

namespace {

using namespace varneth;

bool HasLineEnd(const std::string& line) { return line.find_first_of("\r\n") != std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const Lines plain = SplitLines(bytes);

  // One script line per file line, each with its extra blank.
  Lines decoded = DescrambleText(bytes);
  if (decoded.size() != plain.size()) __builtin_trap();
  for (const std::string& line : decoded)
    if (line.empty() || line.back() != ' ') __builtin_trap();

  // Any lines (here the file's own) come back from their scrambled form, each with its blank.
  Lines again = DescrambleText(ScrambleLines(plain));
  if (again.size() != plain.size()) __builtin_trap();
  for (size_t i = 0; i < plain.size(); ++i)
    if (again[i] != plain[i] + ' ') __builtin_trap();

  // And decoded lines scramble back to the same script, unless a decoded byte is a line end.
  for (std::string& line : decoded) line.pop_back();
  for (const std::string& line : decoded)
    if (HasLineEnd(line)) return 0;
  Lines roundTrip = DescrambleText(ScrambleLines(decoded));
  if (roundTrip.size() != decoded.size()) __builtin_trap();
  for (size_t i = 0; i < decoded.size(); ++i)
    if (roundTrip[i] != decoded[i] + ' ') __builtin_trap();
  return 0;
}
