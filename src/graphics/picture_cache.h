// Decoded pictures kept between loads, keyed by file and checked against the file on every use.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "graphics/bitmap.h"
#include "graphics/picture_codecs.h"
#include "platform/game_sandbox.h"

namespace varneth {

// What a cache has done so far.
struct PictureCacheStats {
  uint64_t hits = 0;      // served from memory
  uint64_t verified = 0;  // of the hits, those that had to read the file to compare its bytes
  uint64_t decodes = 0;   // files read and decoded
  uint64_t evictions = 0;
};

// What loading one picture file gave: the picture, or (picture null) the reason it has none.
struct PictureResult {
  std::shared_ptr<const Bitmap> picture;
  std::string error;
};

// Keeps decoded pictures so that a picture shown on every script run is decoded once. An entry
// is keyed by the file's path and the decoder, and remembers the file's identity (device, inode,
// size, modification and change times). It is used only while the file still has that identity;
// and since a change made within the file system's timestamp granularity of the moment the file
// was read could leave the identity unchanged, an entry read less than `racyWindow` after the
// file's last change also keeps the file's bytes and is used only when the file still holds
// them. It never serves a stale picture. Decoding failures are kept too, so a broken picture is
// not decoded on every run either.
//
// Memory is bounded by `maxBytes` (pixels, kept bytes and bookkeeping); the least recently used
// entries go first, and an entry larger than the bound is not kept at all. Not thread-safe: the
// player loads pictures on its one user-interface thread.
class PictureCache {
 public:
  static constexpr size_t kDefaultMaxBytes = size_t{256} << 20;
  static constexpr std::chrono::nanoseconds kDefaultRacyWindow = std::chrono::seconds(2);

  explicit PictureCache(size_t maxBytes = kDefaultMaxBytes,
                        std::chrono::nanoseconds racyWindow = kDefaultRacyWindow);
  ~PictureCache();
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  // The file at `path` (used as given: resolve it first), read through the game's sandbox `files`,
  // decoded as `format`. A file that cannot be read gives an error and is not kept.
  PictureResult Load(const GameSandbox& files, const std::string& path, PictureFormat format);

  // Changes the bound, evicting at once what no longer fits.
  void SetMaxBytes(size_t maxBytes);
  size_t MaxBytes() const { return maxBytes_; }
  size_t Bytes() const { return bytes_; }
  size_t Count() const { return entries_.size(); }
  const PictureCacheStats& Stats() const { return stats_; }
  void Clear();

 private:
  struct Entry;
  using EntryList = std::list<Entry>;

  void Store(Entry entry);
  void Remove(EntryList::iterator it);
  void EvictUntilFits(size_t incoming);

  size_t maxBytes_;
  std::chrono::nanoseconds racyWindow_;
  size_t bytes_ = 0;
  PictureCacheStats stats_;
  EntryList entries_;  // most recently used first
  std::unordered_map<std::string, EntryList::iterator> index_;
};

// The cache LoadPicture uses when it is given none; lives for the whole program.
PictureCache& SharedPictureCache();

}  // namespace varneth
