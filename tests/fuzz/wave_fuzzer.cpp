// libFuzzer target: arbitrary bytes read as the header of a ".wav" file, from memory and from
// disk, where only the start of a large file is read.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_game.h"
#include "platform/wave_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = varneth::MakeFuzzFolder("varneth-wave-fuzz") + "f.wav";
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::optional<int64_t> fromMemory = varneth::WaveLengthMs(bytes);
  // No file lasts less than nothing, nor longer than 4 GiB of data at one byte a second.
  if (fromMemory && (*fromMemory < 0 || *fromMemory > (int64_t{1} << 32) * 1000)) __builtin_trap();

  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::optional<int64_t> fromFile = varneth::WaveFileLengthMs(path);
  // Within the part the file reader reads, both readers see the same bytes.
  if (size <= (1 << 16) && fromFile != fromMemory) __builtin_trap();
  return 0;
}
