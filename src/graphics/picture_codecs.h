// Decoders for the four picture formats games use (PNG, JPEG, GIF, BMP) and the BMP writer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/bitmap.h"

namespace varneth {

// The largest picture any decoder accepts: each side at most kMaxPictureSide pixels and at most
// kMaxPicturePixels pixels in all (the limit of every Bitmap). Sizes are checked before anything
// is allocated, so a file that merely declares a huge picture costs nothing.
inline constexpr int64_t kMaxPictureSide = 32768;

// True when a width x height picture may be decoded; otherwise false with the reason in `error`.
bool CheckPictureSize(int64_t width, int64_t height, std::string& error);

// Each decoder reads a whole file held in memory. On success it replaces `out` and returns true;
// on corrupt, truncated, unsupported or oversized input it returns false with a short English
// reason in `error` and leaves `out` as it was.
//
// PNG: every colour type and bit depth; 16-bit samples are scaled to 8, the alpha channel (or
// tRNS) is kept in the pixels' alpha. Gamma and colour profiles are not applied.
bool DecodePng(std::string_view bytes, Bitmap& out, std::string& error);
// JPEG: baseline, progressive and arithmetic-coded; greyscale, YCbCr, RGB, CMYK and YCCK. Always
// opaque. A file that ends before its picture does counts as truncated.
bool DecodeJpeg(std::string_view bytes, Bitmap& out, std::string& error);
// GIF: the first frame only, drawn on the logical screen (grown to hold the frame when the file
// declares a smaller one) over the background colour. Opaque: the transparent index keeps its
// palette colour, since pictures mark transparency with magenta themselves. An index beyond the
// palette gives black.
bool DecodeGif(std::string_view bytes, Bitmap& out, std::string& error);
// BMP: 1, 4, 8, 16, 24 and 32 bits; uncompressed, RLE8, RLE4 and bit fields; bottom-up and
// top-down; the OS/2 core header, BITMAPINFOHEADER and the V2 to V5 headers. Opaque unless bit
// fields give an alpha mask and some pixel uses it. An index beyond the palette gives black;
// pixels that RLE data skips take palette colour 0.
bool ReadBmp(std::string_view bytes, Bitmap& out, std::string& error);

// The picture as a 24-bit uncompressed bottom-up BMP with a BITMAPINFOHEADER, rows padded to 4
// bytes; alpha is dropped. An empty bitmap gives an empty string.
std::string WriteBmp(const Bitmap& picture);
// The picture as a baseline JPEG of the encoder's default quality; alpha is dropped. An empty
// bitmap, or one that JPEG cannot hold (a side above 65,500 pixels), gives an empty string.
std::string EncodeJpeg(const Bitmap& picture);

enum class PictureFormat { kPng, kJpeg, kBmp, kGif };

// The decoder of `format`.
bool DecodePicture(PictureFormat format, std::string_view bytes, Bitmap& out, std::string& error);
const char* PictureFormatName(PictureFormat format);

}  // namespace varneth
