// libFuzzer target: arbitrary bytes decoded as a JPEG picture.
#include <cstddef>
#include <cstdint>

#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  varneth::Bitmap picture;
  varneth::FuzzPictureDecoder(varneth::DecodeJpeg, data, size, picture);
  return 0;
}
