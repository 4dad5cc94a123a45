// What every picture-decoder fuzz target checks: no crash, and a result that keeps its promises.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/picture_codecs.h"

namespace varneth {

using PictureDecoder = bool (*)(std::string_view, Bitmap&, std::string&);

// Decodes the input; a success must give a picture within the limits, and a failure a reason
// with the target left as it was. Returns the decoded picture through `out`.
inline bool FuzzPictureDecoder(PictureDecoder decode, const uint8_t* data, size_t size,
                               Bitmap& out) {
  std::string error;
  out = Bitmap(1, 1, Rgb(1, 2, 3));
  bool ok = decode(std::string_view(reinterpret_cast<const char*>(data), size), out, error);
  if (ok) {
    if (out.IsEmpty() || out.Width() > kMaxPictureSide || out.Height() > kMaxPictureSide ||
        int64_t{out.Width()} * out.Height() > kMaxPicturePixels) {
      __builtin_trap();
    }
  } else if (error.empty() || out != Bitmap(1, 1, Rgb(1, 2, 3))) {
    __builtin_trap();
  }
  return ok;
}

}  // namespace varneth
