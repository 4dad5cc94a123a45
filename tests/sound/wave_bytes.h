// Builds ".wav" files of a chosen length for the sound tests.
#pragma once

#include <cstdint>
#include <string>

namespace varneth::testing {

inline void AppendLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A RIFF WAVE file of PCM silence: `dataBytes` bytes of samples, with `extra` chunks (whole chunk
// bytes, header included) between the format and the data. `declaredData` overrides the data
// chunk's size field, to make a file cut short.
inline std::string WaveBytes(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t dataBytes,
                             const std::string& extra = "", int64_t declaredData = -1) {
  std::string fmt;
  AppendLe(fmt, 1, 2);  // PCM
  AppendLe(fmt, channels, 2);
  AppendLe(fmt, rate, 4);
  AppendLe(fmt, rate * channels * bits / 8, 4);
  AppendLe(fmt, channels * bits / 8, 2);
  AppendLe(fmt, bits, 2);
  std::string body = "WAVEfmt ";
  AppendLe(body, static_cast<uint32_t>(fmt.size()), 4);
  body += fmt + extra + "data";
  AppendLe(body, declaredData >= 0 ? static_cast<uint32_t>(declaredData) : dataBytes, 4);
  body += std::string(dataBytes, bits == 8 ? '\x80' : '\0');
  std::string out = "RIFF";
  AppendLe(out, static_cast<uint32_t>(body.size()), 4);
  return out + body;
}

// 8-bit mono at 1000 samples a second: one byte a millisecond.
inline std::string WaveOfMs(uint32_t ms) { return WaveBytes(1000, 1, 8, ms); }

}  // namespace varneth::testing
