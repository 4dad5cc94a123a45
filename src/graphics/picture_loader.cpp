// LoadPicture: picture names to formats, decoding through the cache, and the failure rules.
#include "graphics/picture_loader.h"

#include "platform/files.h"
#include "platform/remote_files.h"

namespace varneth {
namespace {

struct FormatMark {
  const char* substring;
  PictureFormat format;
};

// In the order the loader tries them.
constexpr FormatMark kFormatMarks[] = {
    {".png", PictureFormat::kPng},
    {".jpg", PictureFormat::kJpeg},
    {".bmp", PictureFormat::kBmp},
    {".gif", PictureFormat::kGif},
};

// Copies `picture` into `target`, opaque.
void CopyOpaque(const Bitmap& picture, Bitmap& target) {
  // The target's buffer is reused when the sizes already match and replaced otherwise.
  if (target.Width() != picture.Width() || target.Height() != picture.Height()) {
    target = Bitmap(picture.Width(), picture.Height());
  }
  const uint32_t* src = picture.Data();
  uint32_t* dst = target.Data();
  size_t count = static_cast<size_t>(picture.Width()) * static_cast<size_t>(picture.Height());
  // Setting the top byte forces alpha to 0xFF and leaves the colour bits alone: 0x00FF00FF becomes
  // 0xFFFF00FF.
  for (size_t i = 0; i < count; ++i) dst[i] = src[i] | 0xFF000000u;
}

// LoadPicture; with `strict`, a picture that no format mark names or that no decoder takes is an
// error too.
RemoteFiles* pictureFetchHook = nullptr;

// Every mark found anywhere in the path is tried in table order, so "a.png.gif" decodes as PNG and
// then as GIF, the later success overwriting the target. ResolveGameFile runs at most once, and
// only when some mark matches.
std::optional<PictureError> Load(const GameSandbox& files, const std::string& pictureDir,
                                 const std::string& name, Bitmap& target, PictureCache& cache,
                                 bool strict) {
  if (name.empty()) {
    target.Clear();
    return std::nullopt;
  }
  // The hook gets the bare name, before the folder is prepended, and is called even for names that
  // carry no mark.
  if (pictureFetchHook) pictureFetchHook->Fetch(name);
  const std::string path = pictureDir + name;
  std::string resolved;
  // Kept for strict mode: it stays "not a picture name" when no mark matches, and the latest JPEG,
  // BMP or GIF error replaces it.
  std::string failure = "not a picture name";
  bool loaded = false;
  for (const FormatMark& mark : kFormatMarks) {
    if (path.find(mark.substring) == std::string::npos) continue;
    if (resolved.empty()) resolved = ResolveGameFile(path);
    PictureResult result = cache.Load(files, resolved, mark.format);
    if (result.picture) {
      CopyOpaque(*result.picture, target);
      loaded = true;
    } else if (mark.format == PictureFormat::kPng) {
      // PNG is first in the table, so nothing has touched the target yet when this returns; the
      // message gives the unresolved path and the cache's reason.
      return PictureError{"N\xE3o consegui carregar a imagem " + path + ": " + result.error};
    } else {
      failure = result.error;
    }
  }
  // Any one success suppresses the error: with "x.jpg.bmp", a good JPEG and a broken BMP give no
  // error and leave the JPEG in the target.
  if (strict && !loaded)
    return PictureError{"N\xE3o consegui carregar a imagem " + path + ": " + failure};
  return std::nullopt;
}

}  // namespace

// Only the pointer is stored; null turns fetching off.
void SetPictureFetchHook(RemoteFiles* remote) { pictureFetchHook = remote; }
RemoteFiles* PictureFetchHook() { return pictureFetchHook; }

std::optional<PictureError> LoadPicture(const GameSandbox& files, const std::string& pictureDir,
                                        const std::string& name, Bitmap& target,
                                        PictureCache& cache) {
  return Load(files, pictureDir, name, target, cache, false);
}

std::optional<PictureError> LoadPicture(const GameSandbox& files, const std::string& pictureDir,
                                        const std::string& name, Bitmap& target) {
  return LoadPicture(files, pictureDir, name, target, SharedPictureCache());
}

std::optional<PictureError> LoadPictureStrictly(const GameSandbox& files,
                                                const std::string& pictureDir,
                                                const std::string& name, Bitmap& target) {
  // Unlike LoadPicture, always uses the shared cache.
  return Load(files, pictureDir, name, target, SharedPictureCache(), true);
}

}  // namespace varneth
