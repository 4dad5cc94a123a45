// Bytes from the system's random source, for secrets that must not be guessed.
#pragma once

#include <cstddef>
#include <string>

namespace varneth {

// `size` bytes from getrandom(), or /dev/urandom where that call is missing. Throws
// std::runtime_error when neither gives them: a secret must never come from a weaker source.
std::string SecureRandomBytes(std::size_t size);

}  // namespace varneth
