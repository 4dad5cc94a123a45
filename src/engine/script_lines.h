// The lines of the loaded script, with the table of its labels built once per change.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace varneth {

// Reads as a list of lines; every change goes through assignment or Edit(), which gives the list
// a new version, so the label table and anything else remembered about the lines knows when to
// be built anew.
class ScriptLineList {
 public:
  using Lines = std::vector<std::string>;
  using value_type = std::string;
  using const_iterator = Lines::const_iterator;
  using iterator = const_iterator;

  ScriptLineList() = default;
  ScriptLineList(Lines lines) : lines_(std::move(lines)) { Changed(); }  // NOLINT: as the lines
  ScriptLineList(const ScriptLineList&) = default;
  ScriptLineList& operator=(const ScriptLineList&) = default;
  // The list moved from is left empty, under a version of its own.
  ScriptLineList(ScriptLineList&& other) noexcept
      : lines_(std::move(other.lines_)), version_(other.version_) {
    other.lines_.clear();
    other.Changed();
  }
  ScriptLineList& operator=(ScriptLineList&& other) noexcept {
    if (this != &other) {
      lines_ = std::move(other.lines_);
      version_ = other.version_;
      other.lines_.clear();
      other.Changed();
    }
    return *this;
  }
  ScriptLineList& operator=(Lines lines) {
    lines_ = std::move(lines);
    Changed();
    return *this;
  }
  ScriptLineList& operator=(std::initializer_list<std::string> lines) {
    lines_.assign(lines);
    Changed();
    return *this;
  }

  // The lines to change. The list counts as changed now; the reference serves this one change
  // and must not be kept past the next label lookup.
  Lines& Edit() {
    Changed();
    return lines_;
  }

  operator const Lines&() const { return lines_; }  // NOLINT: reads as the lines
  const Lines& Get() const { return lines_; }
  size_t size() const { return lines_.size(); }
  bool empty() const { return lines_.empty(); }
  const std::string& operator[](size_t i) const { return lines_[i]; }
  const std::string& front() const { return lines_.front(); }
  const std::string& back() const { return lines_.back(); }
  const_iterator begin() const { return lines_.begin(); }
  const_iterator end() const { return lines_.end(); }
  friend bool operator==(const ScriptLineList& a, const Lines& b) { return a.lines_ == b; }

  // Different for every change of every list, so a remembered version names one content.
  uint64_t Version() const { return version_; }

  // The first line whose trimmed text is ":" + label, exactly.
  std::optional<int32_t> FindLabel(std::string_view label) const;

 private:
  void Changed();

  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  Lines lines_;
  uint64_t version_ = 0;
  mutable uint64_t labelsVersion_ = ~uint64_t{0};  // the version the table was built for
  mutable std::unordered_map<std::string, int32_t, Hash, std::equal_to<>> labels_;
};

}  // namespace varneth
