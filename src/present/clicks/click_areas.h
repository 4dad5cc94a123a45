// The table of clickable areas drawn rather than built from widgets, its groups and counters.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varneth {

class Interpreter;

struct ClickArea {
  bool active = false;
  int32_t left = 0, top = 0, height = 0, width = 0;
  int32_t cursor = 0;
  std::string kind;            // visor, Monitor and hud-link kinds; empty for the others
  std::string label;           // the text shown, or the normal picture's file name
  std::string target;          // script, label (":name"), web address or "picFmap"
  std::string pressedPicture;  // shown while the area is pressed
  std::string sound;           // played when the area is pressed

  bool Contains(int32_t x, int32_t y) const {
    // In 64 bits: a script may place an area at the end of the int range.
    return left <= x && x <= int64_t{left} + width && top <= y && y <= int64_t{top} + height;
  }
};

// The groups of records, by the screen-area names that commands take.
enum class AreaGroup { kTel, kFnc, kPan, kMd3, kVsr, kJn1, kJn2, kJn3 };

struct AreaRange {
  int32_t first, last;
};
AreaRange RangeOf(AreaGroup group);
// "tel" (and "md4"), "fnc", "pan", "md3", "vsr", "jn1" to "jn3"; nothing for other names.
std::optional<AreaGroup> GroupOfName(std::string_view name);

class ClickAreas {
 public:
  static constexpr int32_t kCount = 180;

  ClickArea& operator[](int32_t i) { return records_[static_cast<size_t>(i)]; }
  const ClickArea& operator[](int32_t i) const { return records_[static_cast<size_t>(i)]; }

  // The group's next record; the group's counter moves on, after its last record to its first.
  // The floating windows keep their own counters, so their groups always give their first record.
  int32_t NewArea(AreaGroup group);
  // The last active record of the range whose rectangle holds the point, or -1.
  int32_t HitTest(AreaRange range, int32_t x, int32_t y) const;

  // The model switch and the script-start reset: records 0-39 and 60-119 inactive, the counters
  // of "tel", "fnc", "pan", "md3" and "vsr" back at their first records.
  void ClearForReset();
  void SetActive(AreaRange range, bool active);
  // "zeralinks" of a group: inactive and its counter back at its first record.
  void Zero(AreaGroup group);
  int32_t Counter(AreaGroup group) const;

  int32_t hovered = -1;  // HoveredArea

 private:
  std::array<ClickArea, kCount> records_;
  std::array<int32_t, 5> counters_ = {0, 20, 40, 60, 100};
};

// Runs an area's target: an address with "http://" opens in the browser, any other non-empty
// target runs as a fresh script run after pending events were let through.
void RunAreaTarget(Interpreter& in, const std::string& target);

}  // namespace varneth
