// The decoded-picture cache: file identity checks, verification of recent files, LRU eviction.
#include "graphics/picture_cache.h"

#include <algorithm>
#include <iterator>

#include "platform/file_status.h"

namespace varneth {
namespace {

// Bookkeeping counted for every entry besides its pixels and bytes.
constexpr size_t kEntryOverhead = 256;

struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modifiedNs = 0;
  int64_t changedNs = 0;
  bool operator==(const FileIdentity&) const = default;
};

bool Identify(const std::string& path, FileIdentity& id) {
  const FileStatus st = StatusOf(path);
  if (!st.isFile) return false;
  id.device = st.device;
  id.inode = st.inode;
  id.size = st.size;
  id.modifiedNs = st.modifiedNs;
  id.changedNs = st.changedNs;
  return true;
}

std::string KeyOf(const std::string& path, PictureFormat format) {
  return std::string(1, static_cast<char>('0' + static_cast<int>(format))) + path;
}

}  // namespace

struct PictureCache::Entry {
  std::string key;
  FileIdentity identity;
  PictureResult result;
  // The file's bytes, kept while the entry is racy: the file had changed less than the racy
  // window before it was last read, so a further change might not show in its identity.
  std::string bytes;
  bool racy = false;
  size_t cost = 0;
};

PictureCache::PictureCache(size_t maxBytes, std::chrono::nanoseconds racyWindow)
    : maxBytes_(maxBytes), racyWindow_(racyWindow) {}

PictureCache::~PictureCache() = default;

PictureResult PictureCache::Load(const GameSandbox& files, const std::string& path,
                                 PictureFormat format) {
  std::string key = KeyOf(path, format);
  // Taken before the file is examined: any change after this moment gets a later change time.
  int64_t readAt = FileClockNs();
  FileIdentity identity;
  bool identified = Identify(path, identity);
  auto isRacy = [&](const FileIdentity& id) {
    return std::max(id.modifiedNs, id.changedNs) >= readAt - racyWindow_.count();
  };

  auto found = index_.find(key);
  std::string bytes;
  bool haveBytes = false;
  if (found != index_.end()) {
    auto it = found->second;
    bool usable = identified && it->identity == identity;
    if (usable && it->racy) {
      haveBytes = files.Read(path, bytes);
      usable = haveBytes && bytes == it->bytes;
      if (usable) {
        ++stats_.verified;
        if (!isRacy(identity)) {  // the file has now been quiet long enough
          bytes_ -= it->bytes.size();
          it->cost -= it->bytes.size();
          std::string().swap(it->bytes);
          it->racy = false;
        }
      }
    }
    if (usable) {
      ++stats_.hits;
      entries_.splice(entries_.begin(), entries_, it);
      return it->result;
    }
    Remove(it);
  }

  if (!haveBytes && !files.Read(path, bytes)) return {nullptr, "cannot read the file"};
  ++stats_.decodes;
  auto picture = std::make_shared<Bitmap>();
  PictureResult result;
  if (DecodePicture(format, bytes, *picture, result.error)) result.picture = std::move(picture);
  if (!identified) return result;  // nothing to check a later load against

  Entry entry;
  entry.key = std::move(key);
  entry.identity = identity;
  entry.result = result;
  entry.racy = isRacy(identity);
  if (entry.racy) entry.bytes = std::move(bytes);
  entry.cost = kEntryOverhead + entry.key.size() + entry.result.error.size() + entry.bytes.size() +
               (entry.result.picture ? entry.result.picture->ByteSize() : 0);
  Store(std::move(entry));
  return result;
}

void PictureCache::Store(Entry entry) {
  if (entry.cost > maxBytes_) return;
  EvictUntilFits(entry.cost);
  bytes_ += entry.cost;
  entries_.push_front(std::move(entry));
  index_[entries_.front().key] = entries_.begin();
}

void PictureCache::Remove(EntryList::iterator it) {
  bytes_ -= it->cost;
  index_.erase(it->key);
  entries_.erase(it);
}

void PictureCache::EvictUntilFits(size_t incoming) {
  while (!entries_.empty() && bytes_ + incoming > maxBytes_) {
    Remove(std::prev(entries_.end()));
    ++stats_.evictions;
  }
}

void PictureCache::SetMaxBytes(size_t maxBytes) {
  maxBytes_ = maxBytes;
  EvictUntilFits(0);
}

void PictureCache::Clear() {
  entries_.clear();
  index_.clear();
  bytes_ = 0;
}

PictureCache& SharedPictureCache() {
  static PictureCache cache;
  return cache;
}

}  // namespace varneth
