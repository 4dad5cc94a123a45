// Names of keys by virtual-key code, as scripts receive them.
#pragma once

#include <cstdint>
#include <string>

namespace varneth {

// The name of a key ("Enter", "Left", "F1", ...); a key without a name gives the character of
// its code's low byte (the capital letter or the digit for letter and digit keys).
std::string KeyName(int32_t virtualKey);

}  // namespace varneth
