// The length of a ".wav" file, read from its RIFF header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varneth {

// The playing time in milliseconds of a RIFF WAVE file's bytes (rounded up), from its "fmt "
// byte rate and the size of its "data" chunk; nothing when the bytes are not such a file or the
// byte rate is 0. A "data" chunk cut short by the end of the file counts as far as it goes.
std::optional<int64_t> WaveLengthMs(std::string_view bytes);
// The same for a file on disk; nothing when it cannot be read.
std::optional<int64_t> WaveFileLengthMs(const std::string& path);

}  // namespace varneth
