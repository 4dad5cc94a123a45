// Test pictures written with libpng, libjpeg and giflib, and the BMP builder.
#include "picture_fixtures.h"

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace varneth::testing {
namespace {

// libpng write callback: `png_get_io_ptr` returns the `std::string` that WritePng hands to
// `png_set_write_fn`, and each encoded chunk is appended to it in order.
void AppendPngBytes(png_structp png, png_bytep data, size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), size);
}

// Flush callback for libpng; it has nothing to do because the output only grows in memory.
void FlushNothing(png_structp) {}

// giflib output function: `UserData` is the string given to `EGifOpen`, and returning `size` tells
// giflib that every byte was taken.
int AppendGifBytes(GifFileType* gif, const GifByteType* data, int size) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), size);
  return size;
}

// Converts 0xRRGGBB values to a giflib colour map, e.g. 0x123456 becomes {0x12, 0x34, 0x56}; an
// empty list gives nullptr, which the caller passes on as "no map" and later frees.
ColorMapObject* MakeGifMap(const std::vector<uint32_t>& colors) {
  if (colors.empty()) return nullptr;
  std::vector<GifColorType> entries;
  for (uint32_t c : colors) {
    entries.push_back({static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8),
                       static_cast<GifByteType>(c)});
  }
  return GifMakeMapObject(static_cast<int>(entries.size()), entries.data());
}

// Turns a failed giflib step into an exception carrying the step's name, so the test stops with
// that name.
void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

// Appends `bytes` little-endian bytes of `value`, e.g. `PutLe(out, 0x0102, 4)` appends 02 01 00
// 00; `>>` binds tighter than `&`, so each byte is shifted down before masking.
void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

}  // namespace

// libpng reports writing errors by aborting the test: there is no setjmp here.
std::string WritePng(const PngSpec& wanted) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Sends the encoded bytes to `out` through AppendPngBytes instead of to a FILE.
  png_set_write_fn(png, &out, AppendPngBytes, FlushNothing);
  // Colour type and bit depth are passed as given, so tests can write any combination libpng
  // accepts; with Adam7, `png_write_image` makes the passes itself from the full rows.
  png_set_IHDR(png, info, wanted.width, wanted.height, wanted.bitDepth, wanted.colorType,
               wanted.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (uint32_t c : wanted.palette) {
    palette.push_back(
        {static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)});
  }
  // PLTE is written only when a palette was given, so truecolour and grey pictures get none.
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  // tRNS holds one alpha per palette entry, from the first; the null last argument means no single
  // transparent colour.
  if (!wanted.transparency.empty()) {
    png_set_tRNS(png, info, wanted.transparency.data(),
                 static_cast<int>(wanted.transparency.size()), nullptr);
  }
  // The header chunks must go out before any row data.
  png_write_info(png, info);
  std::vector<png_bytep> rows;
  // Copied because `png_write_image` takes non-const row pointers while the spec is const; each
  // row must already hold the packed bytes for the width, and there must be `height` rows.
  std::vector<std::vector<uint8_t>> copies = wanted.rows;
  for (auto& row : copies) rows.push_back(row.data());
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::string WritePng(const Bitmap& picture) {
  // 8-bit RGBA, not interlaced, with no palette or tRNS.
  PngSpec wanted{picture.Width(), picture.Height(), PNG_COLOR_TYPE_RGBA, 8, false, {}, {}, {}};
  for (int32_t y = 0; y < picture.Height(); ++y) {
    std::vector<uint8_t> row;
    for (int32_t x = 0; x < picture.Width(); ++x) {
      uint32_t p = picture.Pixel(x, y);
      // 0xAARRGGBB reordered to R, G, B, A; e.g. 0x400A141E gives 0A 14 1E 40.
      row.insert(row.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                             static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 24)});
    }
    wanted.rows.push_back(row);
  }
  return WritePng(wanted);
}

namespace {

// `samples` is row-major with `components` bytes per pixel and must hold at least width * height *
// components bytes.
std::string WriteJpegSamples(int width, int height, int components, J_COLOR_SPACE space,
                             const std::vector<uint8_t>& samples, const JpegSpec& wanted) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);  // errors exit the test program
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates `buffer` and sets `size` as it compresses; the bytes are copied out and the
  // buffer freed after `jpeg_finish_compress`.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = components;
  info.in_color_space = space;
  // Must come after `in_color_space` is set, since the defaults, including the JPEG colour space,
  // are chosen from it.
  jpeg_set_defaults(&info);
  // TRUE limits the quantisation tables to baseline values.
  jpeg_set_quality(&info, wanted.quality, TRUE);
  // Replaces the single default scan with a progressive scan script.
  if (wanted.progressive) jpeg_simple_progression(&info);
  // No chroma subsampling, so small coloured blocks keep their colours.
  for (int i = 0; i < info.num_components; ++i) {
    info.comp_info[i].h_samp_factor = 1;
    info.comp_info[i].v_samp_factor = 1;
  }
  // TRUE writes a complete set of tables into the file.
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row;
  // `next_scanline` grows by one per written row; e.g. width 8, 3 components, scanline 2 copies
  // bytes 48 to 71.
  while (info.next_scanline < info.image_height) {
    row.assign(samples.begin() + info.next_scanline * width * components,
               samples.begin() + (info.next_scanline + 1) * width * components);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  std::string out(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  jpeg_destroy_compress(&info);
  return out;
}

}  // namespace

std::string WriteJpeg(const Bitmap& picture, const JpegSpec& wanted) {
  std::vector<uint8_t> samples;
  for (int32_t y = 0; y < picture.Height(); ++y) {
    for (int32_t x = 0; x < picture.Width(); ++x) {
      uint32_t p = picture.Pixel(x, y);
      // Grey keeps only the low byte, the blue channel of 0xAARRGGBB, so grey pictures should have
      // equal channels; alpha is always dropped.
      if (wanted.grey) {
        samples.push_back(static_cast<uint8_t>(p));
      } else {
        samples.insert(samples.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                                       static_cast<uint8_t>(p)});
      }
    }
  }
  return WriteJpegSamples(picture.Width(), picture.Height(), wanted.grey ? 1 : 3,
                          wanted.grey ? JCS_GRAYSCALE : JCS_RGB, samples, wanted);
}

std::string WriteCmykJpeg(int width, int height, const std::vector<uint8_t>& samples) {
  // A default JpegSpec means quality 100 and no progression.
  return WriteJpegSamples(width, height, 4, JCS_CMYK, samples, JpegSpec{});
}

std::string WriteGif(const GifSpec& wanted) {
  std::string out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, AppendGifBytes, &error);
  Check(gif != nullptr, "EGifOpen");
  // Asks for GIF89, the version that carries the graphics control extension written below.
  EGifSetGifVersion(gif, true);
  ColorMapObject* global = MakeGifMap(wanted.globalPalette);
  ColorMapObject* local = MakeGifMap(wanted.localPalette);
  // Colour resolution 8; `background` is an index into the global map, or nothing at all when that
  // map is null.
  Check(EGifPutScreenDesc(gif, wanted.screenWidth, wanted.screenHeight, 8, wanted.background,
                          global) != GIF_ERROR,
        "EGifPutScreenDesc");
  // Only written for a non-negative index; it precedes the image it applies to.
  if (wanted.transparentIndex >= 0) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.TransparentColor = wanted.transparentIndex;
    GifByteType extension[4];
    size_t length = EGifGCBToExtension(&control, extension);
    Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) !=
              GIF_ERROR,
          "EGifPutExtension");
  }
  Check(EGifPutImageDesc(gif, wanted.left, wanted.top, wanted.width, wanted.height,
                         wanted.interlaced, local) != GIF_ERROR,
        "EGifPutImageDesc");
  // One row buffer reused for every row of both frames.
  std::vector<GifPixelType> line(wanted.width);
  auto putRow = [&](int y) {
    // Row y starts at y * width in `indexes`, which must hold width * height entries.
    for (int x = 0; x < wanted.width; ++x) line[x] = wanted.indexes[y * wanted.width + x];
    Check(EGifPutLine(gif, line.data(), wanted.width) != GIF_ERROR, "EGifPutLine");
  };
  if (wanted.interlaced) {
    // Rows go out in interlace order: every 8th from 0, every 8th from 4, every 4th from 2, then
    // every 2nd from 1; e.g. height 5 gives 0, 4, 2, 1, 3.
    const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
      for (int y = start[pass]; y < wanted.height; y += step[pass]) putRow(y);
    }
  } else {
    for (int y = 0; y < wanted.height; ++y) putRow(y);
  }
  if (wanted.secondFrame) {
    // The second frame covers the image size at (0, 0), is never interlaced, reuses the local map,
    // has no control extension, and is index 0 everywhere.
    Check(EGifPutImageDesc(gif, 0, 0, wanted.width, wanted.height, false, local) != GIF_ERROR,
          "EGifPutImageDesc");
    std::fill(line.begin(), line.end(), 0);
    for (int y = 0; y < wanted.height; ++y) {
      Check(EGifPutLine(gif, line.data(), wanted.width) != GIF_ERROR, "EGifPutLine");
    }
  }
  // The colour maps are freed only after the file is closed.
  Check(EGifCloseFile(gif, &error) != GIF_ERROR, "EGifCloseFile");
  GifFreeMapObject(global);
  GifFreeMapObject(local);
  return out;
}

// Each setter stores one field and returns the builder, so calls chain before Build.
BmpBuilder& BmpBuilder::HeaderSize(uint32_t size) {
  headerSize_ = size;
  return *this;
}
BmpBuilder& BmpBuilder::Size(int32_t width, int32_t height) {
  width_ = width;
  height_ = height;
  return *this;
}
BmpBuilder& BmpBuilder::BitCount(uint16_t bits) {
  bitCount_ = bits;
  return *this;
}
BmpBuilder& BmpBuilder::Compression(uint32_t compression) {
  compression_ = compression;
  return *this;
}
BmpBuilder& BmpBuilder::ColorsUsed(uint32_t count) {
  colorsUsed_ = count;
  return *this;
}
BmpBuilder& BmpBuilder::Palette(std::vector<uint32_t> colors) {
  palette_ = std::move(colors);
  return *this;
}
BmpBuilder& BmpBuilder::Masks(std::vector<uint32_t> masks) {
  masks_ = std::move(masks);
  return *this;
}
BmpBuilder& BmpBuilder::PixelOffset(uint32_t offset) {
  pixelOffset_ = offset;
  return *this;
}
BmpBuilder& BmpBuilder::Pixels(std::vector<uint8_t> bytes) {
  pixels_ = std::move(bytes);
  return *this;
}

std::string BmpBuilder::Build() const {
  std::string header;
  PutLe(header, headerSize_, 4);
  // The 12-byte core header has 16-bit width and height and no later fields; a negative height
  // keeps its two's complement low bytes, e.g. -1 becomes FF FF.
  if (headerSize_ == 12) {
    PutLe(header, static_cast<uint32_t>(width_), 2);
    PutLe(header, static_cast<uint32_t>(height_), 2);
    // Colour planes, always 1.
    PutLe(header, 1, 2);
    PutLe(header, bitCount_, 2);
  } else {
    PutLe(header, static_cast<uint32_t>(width_), 4);
    PutLe(header, static_cast<uint32_t>(height_), 4);
    PutLe(header, 1, 2);
    PutLe(header, bitCount_, 2);
    PutLe(header, compression_, 4);
    // The image size field is the byte count of whatever pixels were given, not one computed from
    // the width.
    PutLe(header, static_cast<uint32_t>(pixels_.size()), 4);
    PutLe(header, 2835, 4);
    PutLe(header, 2835, 4);
    PutLe(header, colorsUsed_, 4);
    // Important colours is always 0.
    PutLe(header, 0, 4);
    // From 52 bytes the four masks sit inside the header; missing ones are written as 0.
    if (headerSize_ >= 52) {
      for (size_t i = 0; i < 4; ++i) PutLe(header, i < masks_.size() ? masks_[i] : 0, 4);
    }
    header.resize(headerSize_, '\0');  // cuts an OS/2 2.x header, pads a V4 or V5 one
  }
  // For smaller headers every given mask follows the header instead, as after an info header.
  if (headerSize_ < 52) {
    for (uint32_t mask : masks_) PutLe(header, mask, 4);
  }
  // B G R, and a zero byte except in the core header.
  for (uint32_t c : palette_) PutLe(header, c & 0xFFFFFF, headerSize_ == 12 ? 3 : 4);
  // A negative value, the default -1, means no offset was set, so the pixels start right after
  // header and palette.
  uint32_t offset = pixelOffset_ >= 0 ? static_cast<uint32_t>(pixelOffset_)
                                      : static_cast<uint32_t>(14 + header.size());
  std::string out = "BM";
  // File size = 14-byte file header + header + palette + pixels; e.g. a 40-byte header, no palette
  // and 8 pixel bytes give size 62 and offset 54.
  PutLe(out, static_cast<uint32_t>(14 + header.size() + pixels_.size()), 4);
  // The two reserved 16-bit fields, zero.
  PutLe(out, 0, 4);
  PutLe(out, offset, 4);
  out += header;
  out.append(pixels_.begin(), pixels_.end());
  return out;
}

Bitmap MakeBitmap(const std::vector<std::vector<uint32_t>>& rows) {
  // The width comes from the first row, so every row should be that long; no rows give a 0 by 0
  // bitmap.
  Bitmap picture(static_cast<int32_t>(rows.empty() ? 0 : rows[0].size()),
                 static_cast<int32_t>(rows.size()));
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) {
      picture.SetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y), rows[y][x]);
    }
  }
  return picture;
}

::testing::AssertionResult SamePixels(const Bitmap& actual, const Bitmap& expected, int tolerance) {
  // Sizes are compared first, so the pixel loop can index both bitmaps with the same coordinates.
  if (actual.Width() != expected.Width() || actual.Height() != expected.Height()) {
    return ::testing::AssertionFailure()
           << "size " << actual.Width() << " x " << actual.Height() << ", expected "
           << expected.Width() << " x " << expected.Height();
  }
  for (int32_t y = 0; y < actual.Height(); ++y) {
    for (int32_t x = 0; x < actual.Width(); ++x) {
      uint32_t a = actual.Pixel(x, y), e = expected.Pixel(x, y);
      // Each of the four bytes, alpha included, is compared on its own; with tolerance 4,
      // 0xFF0000FF matches 0xFF0000FB but not 0xFF0000FA.
      for (int shift = 0; shift < 32; shift += 8) {
        int difference = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(e >> shift & 0xFF);
        if (std::abs(difference) > tolerance) {
          char text[64];
          std::snprintf(text, sizeof text, "%08X, expected %08X", a, e);
          return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << text;
        }
      }
    }
  }
  return ::testing::AssertionSuccess();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // `trunc` replaces an existing file instead of overwriting only its start.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open or write leaves the stream not good, which becomes an exception.
  Check(out.good(), "WriteFile");
}

}  // namespace varneth::testing
