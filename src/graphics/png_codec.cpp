// PNG decoding with libpng, from memory into a Bitmap.
#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "graphics/picture_codecs.h"

namespace varneth {
namespace {

// Deflate never expands more than 1032 to 1: a file cannot hold more image data than that.
constexpr uint64_t kMaxDeflateRatio = 1032;
constexpr png_alloc_size_t kMaxChunkBytes = 8'000'000;

// What libpng's callbacks share. Plain data only: libpng leaves through longjmp.
struct PngSource {
  const unsigned char* data;
  size_t size;
  size_t pos;
  char message[200];
};

void ReadPngBytes(png_structp png, png_bytep out, size_t count) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (count > source->size - source->pos) png_error(png, "unexpected end of data");
  std::memcpy(out, source->data + source->pos, count);
  source->pos += count;
}

void OnPngError(png_structp png, png_const_charp message) {
  auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
  std::snprintf(source->message, sizeof source->message, "%s", message ? message : "PNG error");
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Owns libpng's structures for one decode.
class PngReader {
 public:
  explicit PngReader(PngSource* source) {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, source, OnPngError, OnPngWarning);
    if (png_) info_ = png_create_info_struct(png_);
  }
  ~PngReader() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  bool ok() const { return png_ && info_; }
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

struct PngHeader {
  png_uint_32 width;
  png_uint_32 height;
  int bitDepth;
  int colorType;
  size_t outputRowBytes;
};

// Reads up to the image data and sets the transformations that give 8-bit samples in the byte
// order of a 0xAARRGGBB word. libpng's errors jump back here, so no object with a destructor
// may live in this frame.
bool ReadPngHeader(png_structp png, png_infop info, PngSource* source, PngHeader* header) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, source, ReadPngBytes);
  png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  // Lets the fuzzer reach past the checksums into the chunks and the compressed data.
  png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
  png_read_info(png, info);
  header->width = png_get_image_width(png, info);
  header->height = png_get_image_height(png, info);
  header->bitDepth = png_get_bit_depth(png, info);
  header->colorType = png_get_color_type(png, info);

  png_set_expand(png);  // palette to RGB, small greys to 8 bits, tRNS to alpha
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  if constexpr (std::endian::native == std::endian::little) {
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);  // B G R A
  } else {
    png_set_swap_alpha(png);
    png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);  // A R G B
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  header->outputRowBytes = png_get_rowbytes(png, info);
  return true;
}

// Reads the image data into the rows. No object with a destructor may live in this frame.
bool ReadPngPixels(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  return true;
}

int PngChannels(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
      return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    default:
      return 4;
  }
}

}  // namespace

bool DecodePng(std::string_view bytes, Bitmap& out, std::string& error) {
  static_assert(sizeof(uint32_t) == 4);
  PngSource source{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0, {}};
  if (bytes.size() < 8 || png_sig_cmp(source.data, 0, 8) != 0) {
    error = "not a PNG file (bad signature)";
    return false;
  }
  PngReader reader(&source);
  if (!reader.ok()) {
    error = "out of memory";
    return false;
  }
  PngHeader header{};
  if (!ReadPngHeader(reader.png(), reader.info(), &source, &header)) {
    error = source.message;
    return false;
  }
  if (!CheckPictureSize(header.width, header.height, error)) return false;
  // The smallest amount of decompressed data the rows need, against what the file can hold.
  uint64_t rawRowBytes =
      (uint64_t{header.width} * PngChannels(header.colorType) * header.bitDepth + 7) / 8;
  if (rawRowBytes * header.height > kMaxDeflateRatio * bytes.size() + 4096) {
    error = "file too short for its declared picture size";
    return false;
  }
  if (header.outputRowBytes != uint64_t{header.width} * 4) {
    error = "unexpected row layout";
    return false;
  }
  Bitmap picture(static_cast<int32_t>(header.width), static_cast<int32_t>(header.height));
  std::vector<png_bytep> rows(header.height);
  for (png_uint_32 y = 0; y < header.height; ++y) {
    rows[y] = reinterpret_cast<png_bytep>(picture.Row(static_cast<int32_t>(y)));
  }
  if (!ReadPngPixels(reader.png(), rows.data())) {
    error = source.message;
    return false;
  }
  out = std::move(picture);
  return true;
}

}  // namespace varneth
