// The length of a ".wav" file, read from its RIFF header.
#include "platform/wave_file.h"

#include <algorithm>
#include <fstream>

namespace varneth {
namespace {

uint32_t Le32(std::string_view b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// `bytes` may be only the start of a file of `totalSize` bytes.
std::optional<int64_t> LengthOf(std::string_view bytes, uint64_t totalSize) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
    return std::nullopt;
  uint32_t byteRate = 0;
  bool haveFormat = false;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    std::string_view id = bytes.substr(at, 4);
    uint64_t size = Le32(bytes, at + 4);
    size_t body = at + 8;
    if (id == "fmt ") {
      if (size < 16 || body + 16 > bytes.size()) return std::nullopt;
      byteRate = Le32(bytes, body + 8);
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat || byteRate == 0) return std::nullopt;
      uint64_t available = std::min<uint64_t>(size, totalSize - body);
      return static_cast<int64_t>((available * 1000 + byteRate - 1) / byteRate);
    }
    // Chunks are padded to an even size.
    at = body + size + (size & 1);
  }
  return std::nullopt;
}

}  // namespace

std::optional<int64_t> WaveLengthMs(std::string_view bytes) {
  return LengthOf(bytes, bytes.size());
}

std::optional<int64_t> WaveFileLengthMs(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  const auto totalSize = static_cast<uint64_t>(in.tellg());
  in.seekg(0);
  // The chunks before "data" are small, and the data chunk's extent is known from its header and
  // the file's size, so the start of the file is enough.
  std::string bytes(static_cast<size_t>(std::min<uint64_t>(totalSize, 1 << 16)), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return LengthOf(bytes, std::max<uint64_t>(totalSize, bytes.size()));
}

}  // namespace varneth
