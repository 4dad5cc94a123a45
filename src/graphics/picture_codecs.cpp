// Size limits shared by the decoders, and decoding by format.
#include "graphics/picture_codecs.h"

namespace varneth {

// Non-positive sides are rejected before the size limits, so an empty picture gets its own message
// rather than "too large".
bool CheckPictureSize(int64_t width, int64_t height, std::string& error) {
  if (width <= 0 || height <= 0) {
    error =
        "picture has no pixels (" + std::to_string(width) + " x " + std::to_string(height) + ")";
    return false;
  }
  // The || stops at the first side over kMaxPictureSide, so the product is only computed with both
  // sides at most 32768, at most 2^30, well inside int64_t.
  if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels) {
    error = "picture too large (" + std::to_string(width) + " x " + std::to_string(height) + ")";
    return false;
  }
  return true;
}

bool DecodePicture(PictureFormat format, std::string_view bytes, Bitmap& out, std::string& error) {
  switch (format) {
    case PictureFormat::kPng:
      return DecodePng(bytes, out, error);
    case PictureFormat::kJpeg:
      return DecodeJpeg(bytes, out, error);
    case PictureFormat::kBmp:
      return ReadBmp(bytes, out, error);
    case PictureFormat::kGif:
      return DecodeGif(bytes, out, error);
  }
  // Reached only by a format value outside the four enumerators, such as one cast from an integer.
  error = "unknown picture format";
  return false;
}

const char* PictureFormatName(PictureFormat format) {
  switch (format) {
    case PictureFormat::kPng:
      return "PNG";
    case PictureFormat::kJpeg:
      return "JPEG";
    case PictureFormat::kBmp:
      return "BMP";
    case PictureFormat::kGif:
      return "GIF";
  }
  // Same fallback for an out-of-range format value.
  return "?";
}

}  // namespace varneth
