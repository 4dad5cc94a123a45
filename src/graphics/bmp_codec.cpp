// Our own BMP reader (every header and pixel layout that Windows and OS/2 write) and the writer.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "graphics/picture_codecs.h"

namespace varneth {
namespace {

// Sizes of the file header and of the two header kinds told apart by their own size field: the
// 12-byte OS/2 1.x core header and the 40-byte info header.
constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;

// The compression codes this reader knows; CheckLayout refuses any other value.
enum Compression : uint32_t {
  kRgb = 0,
  kRle8 = 1,
  kRle4 = 2,
  kBitFields = 3,
  kAlphaBitFields = 6,
};

// Little-endian readers; the caller must make sure the bytes are there.
uint32_t U16(std::string_view b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8;
}
uint32_t U32(std::string_view b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }
int32_t I32(std::string_view b, size_t at) { return static_cast<int32_t>(U32(b, at)); }

// One colour channel of a bit-field pixel.
class Channel {
 public:
  Channel() = default;
  explicit Channel(uint32_t mask) : mask_(mask) {
    if (mask == 0) return;
    // Example: the 16-bit green mask 0x03E0 gives shift 5 and 5 bits.
    shift_ = std::countr_zero(mask);
    bits_ = std::bit_width(mask >> shift_);
  }
  bool present() const { return mask_ != 0; }
  uint32_t Get(uint32_t pixel) const {
    if (bits_ == 0) return 0;
    uint32_t v = (pixel & mask_) >> shift_;
    // Channels of 8 bits or more keep their top 8; narrower ones are scaled to 0..255 with
    // rounding, so a 5-bit 16 gives (16 * 255 + 15) / 31 = 132 and 31 gives 255.
    if (bits_ >= 8) return v >> (bits_ - 8);
    uint32_t max = (1u << bits_) - 1;
    return (v * 255 + max / 2) / max;
  }

 private:
  uint32_t mask_ = 0;
  int shift_ = 0;
  int bits_ = 0;
};

// What the headers tell, with the palette position as an offset into the whole file.
struct BmpInfo {
  int64_t width = 0;
  int64_t height = 0;  // positive; topDown tells the row order
  bool topDown = false;
  uint32_t bitCount = 0;
  uint32_t compression = kRgb;
  uint32_t colorsUsed = 0;
  size_t paletteOffset = 0;
  size_t paletteEntrySize = 4;
  std::array<uint32_t, 4> masks{};  // red, green, blue, alpha
  bool hasMasks = false;
};

bool ReadHeaders(std::string_view b, BmpInfo& info, std::string& error) {
  if (b.size() < 2 || b[0] != 'B' || b[1] != 'M') {
    error = "not a BMP file (no BM signature)";
    return false;
  }
  // Eighteen bytes are needed to read the header-size field that follows the 14-byte file header.
  if (b.size() < kFileHeaderSize + 4) {
    error = "file too short for a BMP header";
    return false;
  }
  uint32_t headerSize = U32(b, kFileHeaderSize);
  // The header must fit in the file, so every field read below within headerSize is in range.
  if (headerSize < kCoreHeaderSize || headerSize > b.size() - kFileHeaderSize) {
    error = "invalid or truncated BMP header";
    return false;
  }
  size_t h = kFileHeaderSize;
  if (headerSize == kCoreHeaderSize) {  // OS/2 1.x: 16-bit sizes, 3-byte palette entries
    info.width = U16(b, h + 4);
    info.height = U16(b, h + 6);
    info.bitCount = U16(b, h + 10);
    info.paletteEntrySize = 3;
  } else {
    // The fixed fields read next end with the bit count at offsets 14 to 15, so a shorter header
    // cannot hold them.
    if (headerSize < 16) {
      error = "invalid BMP header size";
      return false;
    }
    // OS/2 2.x headers may be cut anywhere after the bit count; absent fields are zero.
    auto field = [&](size_t offset) { return offset + 4 <= headerSize ? U32(b, h + offset) : 0; };
    info.width = I32(b, h + 4);
    int32_t height = I32(b, h + 8);
    info.bitCount = U16(b, h + 14);
    info.compression = field(16);
    info.colorsUsed = field(32);
    if (height < 0) {
      info.topDown = true;
      // Negating in 64 bits keeps a height of INT32_MIN from overflowing.
      info.height = -int64_t{height};
    } else {
      info.height = height;
    }
    bool bitFields = info.compression == kBitFields || info.compression == kAlphaBitFields;
    // The masks count only under bit-field compression; a 52-byte header ends before the alpha
    // mask, so field(52) gives 0 for it.
    if (headerSize >= 52) {  // V2 and later hold the masks in the header
      info.masks = {field(40), field(44), field(48), field(52)};
      info.hasMasks = bitFields;
    } else if (bitFields && headerSize == kInfoHeaderSize) {  // the masks follow the header
      size_t count = info.compression == kAlphaBitFields ? 4 : 3;
      if (b.size() < h + headerSize + 4 * count) {
        error = "truncated bit-field masks";
        return false;
      }
      for (size_t i = 0; i < count; ++i) info.masks[i] = U32(b, h + headerSize + 4 * i);
      info.hasMasks = true;
      info.paletteOffset = h + headerSize + 4 * count;
    }
  }
  if (info.paletteOffset == 0) info.paletteOffset = h + headerSize;
  if (info.width <= 0 || info.height <= 0) {
    error =
        "invalid picture size " + std::to_string(info.width) + " x " + std::to_string(info.height);
    return false;
  }
  return CheckPictureSize(info.width, info.height, error);
}

bool CheckLayout(const BmpInfo& info, std::string& error) {
  uint32_t bits = info.bitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    error = "unsupported bit count " + std::to_string(bits);
    return false;
  }
  switch (info.compression) {
    // Uncompressed data works with every bit count accepted above.
    case kRgb:
      return true;
    case kRle8:
      if (bits == 8) return true;
      break;
    case kRle4:
      if (bits == 4) return true;
      break;
    case kBitFields:
    case kAlphaBitFields:
      // Bit fields need 16 or 32 bits and the masks found by ReadHeaders.
      if ((bits == 16 || bits == 32) && info.hasMasks) return true;
      break;
    default:
      error = "unsupported compression " + std::to_string(info.compression);
      return false;
  }
  error = "compression " + std::to_string(info.compression) + " does not fit " +
          std::to_string(bits) + " bits";
  return false;
}

class BmpDecoder {
 public:
  BmpDecoder(std::string_view bytes, const BmpInfo& info) : b_(bytes), info_(info) {}

  bool Decode(Bitmap& out, std::string& error) {
    if (!CheckLayout(info_, error)) return false;
    // The pixel offset of the file header. The palette ends where the pixels start; an offset
    // that points into the headers (some writers leave it zero) is repaired to the end of the
    // palette.
    size_t dataOffset = U32(b_, 10);
    bool offsetValid = dataOffset >= info_.paletteOffset;
    // Only 1, 4 and 8 bits have a palette; with an offset into the headers the palette may run up
    // to the end of the file.
    if (info_.bitCount <= 8) ReadPalette(offsetValid ? dataOffset : b_.size());
    // Example: an 8-bit picture with a 40-byte info header and all 256 four-byte entries gets 14 +
    // 40 + 1024 = 1078.
    if (!offsetValid) dataOffset = info_.paletteOffset + palette_.size() * info_.paletteEntrySize;
    if (dataOffset >= b_.size()) {
      error = "no pixel data";
      return false;
    }
    data_ = b_.substr(dataOffset);
    // RLE data is decoded command by command; every other layout is fixed-size rows.
    if (info_.compression == kRle8 || info_.compression == kRle4) return DecodeRle(out, error);
    return DecodeRows(out, error);
  }

 private:
  int32_t Width() const { return static_cast<int32_t>(info_.width); }
  int32_t Height() const { return static_cast<int32_t>(info_.height); }
  // The picture row of the `n`th row in the file.
  int32_t PictureRow(int64_t n) const {
    // Bottom-up files store the last picture row first: with height 10, file row 0 is picture row
    // 9.
    return static_cast<int32_t>(info_.topDown ? n : info_.height - 1 - n);
  }
  uint32_t PaletteColor(uint32_t index) const {
    // Indexes past a short palette read as opaque black instead of out of range.
    return index < palette_.size() ? palette_[index] : kOpaqueBlack;
  }

  // Reads the palette, which ends at `end` at the latest; one cut short keeps the entries it has.
  void ReadPalette(size_t end) {
    size_t wanted = size_t{1} << info_.bitCount;
    // colorsUsed only shrinks the palette, never grows it past 2^bitCount entries.
    if (info_.colorsUsed != 0 && info_.colorsUsed < wanted) wanted = info_.colorsUsed;
    end = std::min(end, b_.size());
    // Only whole entries before `end` count, each 3 bytes for OS/2 1.x and 4 otherwise, stored
    // blue, green, red.
    size_t available =
        info_.paletteOffset < end ? (end - info_.paletteOffset) / info_.paletteEntrySize : 0;
    palette_.resize(std::min(wanted, available));
    for (size_t i = 0; i < palette_.size(); ++i) {
      size_t at = info_.paletteOffset + i * info_.paletteEntrySize;
      palette_[i] = Rgb(static_cast<uint8_t>(b_[at + 2]), static_cast<uint8_t>(b_[at + 1]),
                        static_cast<uint8_t>(b_[at]));
    }
  }

  bool DecodeRows(Bitmap& out, std::string& error) {
    uint64_t rowBits = static_cast<uint64_t>(info_.width) * info_.bitCount;
    // Rows are padded to whole 4-byte words: a 3-pixel 24-bit row has 72 bits and a stride of 12
    // bytes.
    uint64_t stride = (rowBits + 31) / 32 * 4;
    // The last row may lack its padding.
    uint64_t needed = stride * (info_.height - 1) + (rowBits + 7) / 8;
    if (needed > data_.size()) {
      error = "pixel data truncated";
      return false;
    }
    std::array<Channel, 4> channels;
    bool useAlpha = false;
    if (info_.compression == kBitFields || info_.compression == kAlphaBitFields) {
      for (size_t i = 0; i < 4; ++i) channels[i] = Channel(info_.masks[i]);
      // Alpha is read only when the masks include one; all other layouts give 255.
      useAlpha = channels[3].present();
    } else if (info_.bitCount == 16) {  // X R5 G5 B5
      channels = {Channel(0x7C00), Channel(0x03E0), Channel(0x001F), Channel()};
    } else if (info_.bitCount == 32) {  // X R8 G8 B8: the top byte is unused
      channels = {Channel(0xFF0000), Channel(0xFF00), Channel(0xFF), Channel()};
    }
    Bitmap picture(Width(), Height());
    bool anyAlpha = false;
    const auto* base = reinterpret_cast<const uint8_t*>(data_.data());
    for (int64_t n = 0; n < info_.height; ++n) {
      const uint8_t* src = base + n * stride;
      uint32_t* row = picture.Row(PictureRow(n));
      switch (info_.bitCount) {
        case 1:
        case 4:
        case 8: {
          uint32_t bits = info_.bitCount;
          uint32_t perByte = 8 / bits;
          uint32_t mask = (1u << bits) - 1;
          for (int32_t x = 0; x < Width(); ++x) {
            // Pixels fill each byte from the high bits down: at 4 bits even x takes shift 4 and
            // odd x shift 0; at 1 bit x = 0 takes shift 7.
            uint32_t shift = 8 - bits * (x % perByte + 1);
            row[x] = PaletteColor(src[x / perByte] >> shift & mask);
          }
          break;
        }
        case 24:
          // File pixels are stored blue, green, red.
          for (int32_t x = 0; x < Width(); ++x, src += 3) row[x] = Rgb(src[2], src[1], src[0]);
          break;
        case 16:
        case 32: {
          bool wide = info_.bitCount == 32;
          for (int32_t x = 0; x < Width(); ++x) {
            uint32_t p;
            if (wide) {
              // The top byte is cast first because a uint8_t promotes to int, where 255 << 24
              // would overflow.
              p = src[0] | src[1] << 8 | src[2] << 16 | static_cast<uint32_t>(src[3]) << 24;
              src += 4;
            } else {
              p = src[0] | src[1] << 8;
              src += 2;
            }
            uint32_t alpha = useAlpha ? channels[3].Get(p) : 255;
            anyAlpha |= useAlpha && alpha != 0;
            row[x] = Argb(alpha, channels[0].Get(p), channels[1].Get(p), channels[2].Get(p));
          }
          break;
        }
      }
    }
    // Many writers declare an alpha mask and leave it zero: such a picture is opaque.
    if (useAlpha && !anyAlpha) picture.DropAlpha();
    out = std::move(picture);
    return true;
  }

  bool DecodeRle(Bitmap& out, std::string& error) {
    const bool rle8 = info_.compression == kRle8;
    // Pixels that no command writes, after a delta or an early end of line or picture, keep
    // palette colour 0.
    Bitmap picture(Width(), Height(), PaletteColor(0));
    const auto* p = reinterpret_cast<const uint8_t*>(data_.data());
    const size_t size = data_.size();
    size_t pos = 0;
    int64_t x = 0, n = 0;  // n counts rows in file order
    // Columns past the width are dropped but still counted; put only runs after the loop test, so
    // n is always a valid row.
    auto put = [&](uint32_t index) {
      if (x < info_.width) picture.Row(PictureRow(n))[x] = PaletteColor(index);
      ++x;
    };
    while (n < info_.height) {
      if (size - pos < 2) {
        error = "RLE data truncated";
        return false;
      }
      uint32_t count = p[pos], value = p[pos + 1];
      pos += 2;
      if (count > 0) {  // a run of one index (RLE8) or two alternating ones (RLE4)
        // In RLE4 the run alternates the high and the low nibble of `value`, starting with the
        // high one.
        for (uint32_t i = 0; i < count && x < info_.width; ++i) {
          put(rle8 ? value : (i % 2 == 0 ? value >> 4 : value & 0x0F));
        }
        continue;
      }
      if (value == 0) {  // end of line
        x = 0;
        ++n;
      } else if (value == 1) {  // end of picture
        break;
      } else if (value == 2) {  // move right and up
        if (size - pos < 2) {
          error = "RLE data truncated";
          return false;
        }
        // x is held to the width, while a delta may move past the last row; the loop test then
        // ends decoding.
        x = std::min<int64_t>(x + p[pos], info_.width);
        n += p[pos + 1];
        pos += 2;
      } else {  // `value` literal indexes, padded to a 16-bit boundary
        size_t bytes = rle8 ? value : (value + 1) / 2;
        // Example: an RLE4 literal of 5 indexes takes 3 bytes, padded to 4.
        size_t padded = (bytes + 1) & ~size_t{1};
        if (size - pos < bytes) {
          error = "RLE data truncated";
          return false;
        }
        for (uint32_t i = 0; i < value && x < info_.width; ++i) {
          put(rle8 ? p[pos + i] : (i % 2 == 0 ? p[pos + i / 2] >> 4 : p[pos + i / 2] & 0x0F));
        }
        // A missing final pad byte is tolerated instead of reported.
        pos += std::min(padded, size - pos);
      }
    }
    out = std::move(picture);
    return true;
  }

  std::string_view b_;
  std::string_view data_;
  const BmpInfo& info_;
  std::vector<uint32_t> palette_;
};

// Little-endian writers into bytes that already exist in `out`.
void Put16(std::string& out, size_t at, uint32_t v) {
  out[at] = static_cast<char>(v & 0xFF);
  out[at + 1] = static_cast<char>(v >> 8 & 0xFF);
}
void Put32(std::string& out, size_t at, uint32_t v) {
  Put16(out, at, v & 0xFFFF);
  Put16(out, at + 2, v >> 16);
}

}  // namespace

// The headers are parsed into BmpInfo first; BmpDecoder then checks the layout and reads the
// palette and pixels.
bool ReadBmp(std::string_view bytes, Bitmap& out, std::string& error) {
  BmpInfo info;
  if (!ReadHeaders(bytes, info, error)) return false;
  return BmpDecoder(bytes, info).Decode(out, error);
}

std::string WriteBmp(const Bitmap& picture) {
  if (picture.IsEmpty()) return {};
  const size_t headers = kFileHeaderSize + kInfoHeaderSize;
  // Each row is 3 bytes per pixel rounded up to 4: width 5 gives 15 bytes, stored in 16.
  const size_t stride = (static_cast<size_t>(picture.Width()) * 3 + 3) & ~size_t{3};
  const size_t imageSize = stride * static_cast<size_t>(picture.Height());
  // The zero fill leaves compression 0 (plain RGB), the resolutions, the colour counts and the row
  // padding at zero.
  std::string out(headers + imageSize, '\0');
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, static_cast<uint32_t>(out.size()));
  Put32(out, 10, static_cast<uint32_t>(headers));
  Put32(out, 14, kInfoHeaderSize);
  Put32(out, 18, static_cast<uint32_t>(picture.Width()));
  Put32(out, 22, static_cast<uint32_t>(picture.Height()));  // positive: bottom-up
  Put16(out, 26, 1);                                        // planes
  Put16(out, 28, 24);                                       // bits per pixel
  Put32(out, 34, static_cast<uint32_t>(imageSize));
  for (int32_t y = 0; y < picture.Height(); ++y) {
    // Picture row y goes to file row Height() - 1 - y, the bottom-up order of a positive height.
    char* dst = out.data() + headers + stride * static_cast<size_t>(picture.Height() - 1 - y);
    const uint32_t* src = picture.Row(y);
    for (int32_t x = 0; x < picture.Width(); ++x) {
      *dst++ = static_cast<char>(src[x] & 0xFF);
      *dst++ = static_cast<char>(src[x] >> 8 & 0xFF);
      *dst++ = static_cast<char>(src[x] >> 16 & 0xFF);
    }
  }
  return out;
}

}  // namespace varneth
