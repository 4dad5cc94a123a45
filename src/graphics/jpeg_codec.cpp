// JPEG decoding with libjpeg, from memory into a Bitmap, and encoding a Bitmap into memory.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "graphics/picture_codecs.h"

namespace varneth {
namespace {

// Each scan of a progressive file walks the whole picture; a hostile file could declare
// thousands of empty ones. Real encoders write about ten.
constexpr int kMaxScans = 500;
// libjpeg's own working memory (whole-picture coefficient buffers of progressive files).
constexpr long kMaxLibraryMemory = 768L << 20;

// libjpeg's error manager, extended with the jump back into our code and the message.
// Plain data only: libjpeg leaves through longjmp.
struct JpegErrors {
  jpeg_error_mgr pub;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void FailJpeg(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

void OnJpegError(j_common_ptr info) { FailJpeg(info); }

// Warnings about corrupt data are tolerated, as viewers do, except the end of the file arriving
// before the end of the picture: a truncated file is an error.
void OnJpegMessage(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) FailJpeg(info);
}

void OnJpegProgress(j_common_ptr info) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number > kMaxScans) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    std::snprintf(errors->message, sizeof errors->message, "too many scans");
    std::longjmp(errors->jump, 1);
  }
}

// The decompressor of one decode, released with it.
struct JpegDecoder {
  JpegDecoder() {
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = OnJpegError;
    errors.pub.emit_message = OnJpegMessage;
    errors.message[0] = '\0';
    progress.progress_monitor = OnJpegProgress;
  }
  ~JpegDecoder() {
    if (created) jpeg_destroy_decompress(&info);
  }
  JpegDecoder(const JpegDecoder&) = delete;
  JpegDecoder& operator=(const JpegDecoder&) = delete;

  jpeg_decompress_struct info{};
  JpegErrors errors{};
  jpeg_progress_mgr progress{};
  bool created = false;
};

// Creates the decompressor and reads the header. libjpeg's errors jump back here, so no object
// with a destructor may live in this frame.
bool ReadJpegHeader(JpegDecoder* decoder, const unsigned char* data, unsigned long size) {
  if (setjmp(decoder->errors.jump)) return false;
  jpeg_create_decompress(&decoder->info);
  decoder->created = true;
  decoder->info.mem->max_memory_to_use = kMaxLibraryMemory;
  decoder->info.progress = &decoder->progress;
  jpeg_mem_src(&decoder->info, data, size);
  jpeg_read_header(&decoder->info, TRUE);
  bool cmyk =
      decoder->info.jpeg_color_space == JCS_CMYK || decoder->info.jpeg_color_space == JCS_YCCK;
  decoder->info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  return true;
}

uint32_t CmykPixel(const JSAMPLE* p, bool inverted) {
  unsigned c = p[0], m = p[1], y = p[2], k = p[3];
  // Adobe writes CMYK inverted (0 = full ink); others write it straight.
  if (!inverted) {
    c = 255 - c;
    m = 255 - m;
    y = 255 - y;
    k = 255 - k;
  }
  return Rgb((c * k + 127) / 255, (m * k + 127) / 255, (y * k + 127) / 255);
}

// Decodes the picture into `picture`, already of the output size, through the one-row buffer
// `row`. No object with a destructor may live in this frame.
bool ReadJpegPixels(JpegDecoder* decoder, JSAMPLE* row, Bitmap* picture) {
  if (setjmp(decoder->errors.jump)) return false;
  jpeg_decompress_struct& info = decoder->info;
  jpeg_start_decompress(&info);
  if (info.output_width != static_cast<JDIMENSION>(picture->Width()) ||
      info.output_height != static_cast<JDIMENSION>(picture->Height()) ||
      (info.output_components != 3 && info.output_components != 4)) {
    std::snprintf(decoder->errors.message, sizeof decoder->errors.message,
                  "unexpected output layout");
    return false;
  }
  bool inverted = info.saw_Adobe_marker;
  while (info.output_scanline < info.output_height) {
    JDIMENSION y = info.output_scanline;
    JSAMPROW rows[1] = {row};
    if (jpeg_read_scanlines(&info, rows, 1) != 1) {
      std::snprintf(decoder->errors.message, sizeof decoder->errors.message, "no scanline read");
      return false;
    }
    uint32_t* target = picture->Row(static_cast<int32_t>(y));
    const JSAMPLE* p = row;
    if (info.output_components == 3) {
      for (JDIMENSION x = 0; x < info.output_width; ++x, p += 3) target[x] = Rgb(p[0], p[1], p[2]);
    } else {
      for (JDIMENSION x = 0; x < info.output_width; ++x, p += 4) target[x] = CmykPixel(p, inverted);
    }
  }
  // The rest of the file (trailing markers) is not needed.
  return true;
}

// The compressor of one encode and the memory it writes to, released with it.
struct JpegEncoder {
  JpegEncoder() {
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = OnJpegError;
    errors.message[0] = '\0';
  }
  ~JpegEncoder() {
    if (created) jpeg_destroy_compress(&info);
    std::free(buffer);  // libjpeg's memory destination allocates with malloc
  }
  JpegEncoder(const JpegEncoder&) = delete;
  JpegEncoder& operator=(const JpegEncoder&) = delete;

  jpeg_compress_struct info{};
  JpegErrors errors{};
  bool created = false;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
};

// Compresses `picture` with the encoder's default quality through the one-row buffer `row`.
// No object with a destructor may live in this frame.
bool CompressJpeg(JpegEncoder* encoder, const Bitmap* picture, JSAMPLE* row) {
  if (setjmp(encoder->errors.jump)) return false;
  jpeg_compress_struct& info = encoder->info;
  jpeg_create_compress(&info);
  encoder->created = true;
  jpeg_mem_dest(&info, &encoder->buffer, &encoder->size);
  info.image_width = static_cast<JDIMENSION>(picture->Width());
  info.image_height = static_cast<JDIMENSION>(picture->Height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    const uint32_t* source = picture->Row(static_cast<int32_t>(info.next_scanline));
    JSAMPLE* p = row;
    for (int32_t x = 0; x < picture->Width(); ++x, p += 3) {
      p[0] = static_cast<JSAMPLE>(source[x] >> 16 & 0xFF);
      p[1] = static_cast<JSAMPLE>(source[x] >> 8 & 0xFF);
      p[2] = static_cast<JSAMPLE>(source[x] & 0xFF);
    }
    JSAMPROW rows[1] = {row};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  return true;
}

}  // namespace

std::string EncodeJpeg(const Bitmap& picture) {
  if (picture.IsEmpty()) return {};
  JpegEncoder encoder;
  std::vector<JSAMPLE> row(static_cast<size_t>(picture.Width()) * 3);
  if (!CompressJpeg(&encoder, &picture, row.data()) || !encoder.buffer) return {};
  return std::string(reinterpret_cast<const char*>(encoder.buffer), encoder.size);
}

bool DecodeJpeg(std::string_view bytes, Bitmap& out, std::string& error) {
  if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
      static_cast<unsigned char>(bytes[1]) != 0xD8) {
    error = "not a JPEG file (no start-of-image marker)";
    return false;
  }
  JpegDecoder decoder;
  if (!ReadJpegHeader(&decoder, reinterpret_cast<const unsigned char*>(bytes.data()),
                      static_cast<unsigned long>(bytes.size()))) {
    error = decoder.errors.message;
    return false;
  }
  if (!CheckPictureSize(decoder.info.image_width, decoder.info.image_height, error)) return false;
  Bitmap picture(static_cast<int32_t>(decoder.info.image_width),
                 static_cast<int32_t>(decoder.info.image_height));
  std::vector<JSAMPLE> row(static_cast<size_t>(decoder.info.image_width) * 4);
  if (!ReadJpegPixels(&decoder, row.data(), &picture)) {
    error = decoder.errors.message;
    return false;
  }
  out = std::move(picture);
  return true;
}

}  // namespace varneth
