// GIF decoding with giflib: the first frame, from memory into a Bitmap.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/picture_codecs.h"

namespace varneth {
namespace {

struct GifSource {
  const GifByteType* data;
  size_t size;
  size_t pos;
};

// giflib's read callback: copies at most the bytes left after `pos`, so a request past the end
// returns fewer bytes (zero at the end) and giflib reports the shortfall as an error instead of
// reading beyond the buffer.
int ReadGifBytes(GifFileType* gif, GifByteType* out, int count) {
  auto* source = static_cast<GifSource*>(gif->UserData);
  if (count <= 0) return 0;
  size_t n = std::min(static_cast<size_t>(count), source->size - source->pos);
  std::memcpy(out, source->data + source->pos, n);
  source->pos += n;
  return static_cast<int>(n);
}

// DGifCloseFile also frees the handle; its error code is dropped because closing happens on every
// exit, including after a failed decode.
struct GifCloser {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    DGifCloseFile(gif, &ignored);
  }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

// GifErrorString can give null for a code it does not know; the number is then shown, e.g. "GIF
// error 999".
std::string GifError(int code) {
  const char* text = GifErrorString(code);
  return text ? text : "GIF error " + std::to_string(code);
}

// Skips one extension and its sub-blocks.
bool SkipExtension(GifFileType* gif) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
  // DGifGetExtensionNext sets `block` to null after the last sub-block, which ends the loop.
  while (block) {
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
  }
  return true;
}

// Decodes the frame whose descriptor giflib has just read.
bool DecodeFirstFrame(GifFileType* gif, Bitmap& out, std::string& error) {
  const GifImageDesc& frame = gif->Image;
  // Negative fields are refused before they become offsets into the picture's rows.
  if (frame.Left < 0 || frame.Top < 0 || frame.Width < 0 || frame.Height < 0) {
    error = "invalid frame position";
    return false;
  }
  // A frame that does not fit the declared screen grows it, as viewers do.
  int64_t width = std::max<int64_t>(gif->SWidth, int64_t{frame.Left} + frame.Width);
  int64_t height = std::max<int64_t>(gif->SHeight, int64_t{frame.Top} + frame.Height);
  if (!CheckPictureSize(width, height, error)) return false;
  // The frame's own table wins over the global one.
  const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
  if (!map || !map->Colors || map->ColorCount <= 0) {
    error = "no colour table";
    return false;
  }
  auto color = [map](int index) -> uint32_t {
    // An index past the table gives black, e.g. index 7 with a four-colour table.
    if (index >= map->ColorCount) return kOpaqueBlack;
    const GifColorType& c = map->Colors[index];
    return Rgb(c.Red, c.Green, c.Blue);
  };
  // Pixels the frame does not cover keep the global table's background colour, or black when that
  // index is out of range.
  uint32_t background = kOpaqueBlack;
  if (gif->SColorMap && gif->SColorMap->Colors && gif->SBackGroundColor >= 0 &&
      gif->SBackGroundColor < gif->SColorMap->ColorCount) {
    const GifColorType& c = gif->SColorMap->Colors[gif->SBackGroundColor];
    background = Rgb(c.Red, c.Green, c.Blue);
  }
  Bitmap picture(static_cast<int32_t>(width), static_cast<int32_t>(height), background);

  std::vector<GifPixelType> line(static_cast<size_t>(frame.Width));
  auto readRow = [&](int row) {
    if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) return false;
    uint32_t* target = picture.Row(frame.Top + row) + frame.Left;
    for (int x = 0; x < frame.Width; ++x) target[x] = color(line[x]);
    return true;
  };
  // A zero-width frame reads no rows and leaves only the background.
  if (frame.Width > 0) {
    if (frame.Interlace) {
      // Interlaced rows arrive in four passes; with height 10 they are 0,8 then 4 then 2,6 then
      // 1,3,5,7,9, so each row is written once.
      static constexpr int kStart[] = {0, 4, 2, 1};
      static constexpr int kStep[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass) {
        for (int row = kStart[pass]; row < frame.Height; row += kStep[pass]) {
          if (!readRow(row)) {
            error = GifError(gif->Error);
            return false;
          }
        }
      }
    } else {
      for (int row = 0; row < frame.Height; ++row) {
        if (!readRow(row)) {
          error = GifError(gif->Error);
          return false;
        }
      }
    }
  }
  // `out` is replaced only on success; any failure leaves the caller's bitmap as it was.
  out = std::move(picture);
  return true;
}

}  // namespace

bool DecodeGif(std::string_view bytes, Bitmap& out, std::string& error) {
  if (bytes.size() < 6 || (bytes.substr(0, 6) != "GIF87a" && bytes.substr(0, 6) != "GIF89a")) {
    error = "not a GIF file (bad signature)";
    return false;
  }
  GifSource source{reinterpret_cast<const GifByteType*>(bytes.data()), bytes.size(), 0};
  int openError = 0;
  // `source` outlives the handle, since it is declared first and destroyed after the handle closes
  // on every return.
  GifHandle gif(DGifOpen(&source, ReadGifBytes, &openError));
  if (!gif) {
    error = GifError(openError);
    return false;
  }
  // Extensions are skipped until the first image descriptor; only that frame is decoded and later
  // records are never read.
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) {
      error = GifError(gif->Error);
      return false;
    }
    switch (type) {
      case IMAGE_DESC_RECORD_TYPE:
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) {
          error = GifError(gif->Error);
          return false;
        }
        return DecodeFirstFrame(gif.get(), out, error);
      case EXTENSION_RECORD_TYPE:
        if (!SkipExtension(gif.get())) {
          error = GifError(gif->Error);
          return false;
        }
        break;
      // A terminator before any image descriptor means the file holds no frame.
      case TERMINATE_RECORD_TYPE:
        error = "no picture in the file";
        return false;
      default:
        error = "unexpected record";
        return false;
    }
  }
}

}  // namespace varneth
