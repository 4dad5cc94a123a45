// libFuzzer target: arbitrary bytes read as a BMP picture, and what was read written and read back.
#include <cstddef>
#include <cstdint>

#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  varneth::Bitmap picture;
  if (!varneth::FuzzPictureDecoder(varneth::ReadBmp, data, size, picture)) return 0;
  // The writer's output must read back as the same picture, made opaque.
  std::string written = varneth::WriteBmp(picture);
  varneth::Bitmap back;
  std::string error;
  picture.DropAlpha();
  if (!varneth::ReadBmp(written, back, error) || back != picture) __builtin_trap();
  return 0;
}
