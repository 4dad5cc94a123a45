// The lines of the loaded script, with the table of its labels built once per change.
#include "engine/script_lines.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "engine/text.h"

namespace varneth {

void ScriptLineList::Changed() {
  // One counter for all lists: a version taken from one list never matches another's content.
  static std::atomic<uint64_t> versions{0};
  version_ = ++versions;
}

std::optional<int32_t> ScriptLineList::FindLabel(std::string_view label) const {
  if (labelsVersion_ != version_) {
    labels_.clear();
    // A script longer than an int32_t line number can reach is beyond any game: those lines
    // are left out of the table as they are out of reach of a jump.
    const size_t count = std::min<size_t>(lines_.size(), INT32_MAX);
    for (size_t i = 0; i < count; ++i) {
      std::string_view t = Trim(lines_[i]);
      // The first line with a label wins: a later copy of it never replaces it.
      if (!t.empty() && t[0] == ':') labels_.emplace(t.substr(1), static_cast<int32_t>(i));
    }
    labelsVersion_ = version_;
  }
  auto it = labels_.find(label);
  if (it == labels_.end()) return std::nullopt;
  return it->second;
}

}  // namespace varneth
