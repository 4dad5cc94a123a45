// The table of clickable areas: groups, counters, the hit test, targets and the group commands.
#include "present/clicks/click_areas.h"

#include "engine/interpreter.h"
#include "engine/text.h"
#include "present/present_commands.h"
#include "present/screen/display.h"

namespace varneth {
namespace {

// One range per AreaGroup, in the enum's order, because RangeOf indexes this by the group's value;
// together they cover records 0 to 179, which is kCount minus one, and md3 alone spans 40 records.
constexpr AreaRange kRanges[] = {{0, 19},    {20, 39},   {40, 59},   {60, 99},
                                 {100, 119}, {120, 139}, {140, 159}, {160, 179}};

// The groups whose counters the table keeps, by index into counters_.
int CounterIndex(AreaGroup group) {
  int g = static_cast<int>(group);
  // Only tel, fnc, pan, md3 and vsr have counters; the floating-window groups return -1, so kJn1
  // (value 5) yields -1.
  return g <= static_cast<int>(AreaGroup::kVsr) ? g : -1;
}

// "linksoff", "linkson": group name or empty (records 0-99).
void LinksOnOff(Interpreter& in) {
  std::string name = in.ExpandRegValue(in.Args[1]);
  in.Trace(name);
  bool on = in.CommandWord == "linkson";
  ClickAreas& areas = DisplayOf(in).areas;
  // An empty name covers records 0-99, which are the tel, fnc, pan and md3 groups but not vsr.
  if (name.empty()) return areas.SetActive({0, 99}, on);
  // An unknown name does nothing; "md4" acts on tel's records.
  if (std::optional<AreaGroup> group = GroupOfName(name)) areas.SetActive(RangeOf(*group), on);
}

// "zeralinks", "zeralinks=": group name or empty (records 0-119 and every counter).
void ZeroLinks(Interpreter& in) {
  std::string name = in.ExpandRegValue(in.Args[1]);
  ClickAreas& areas = DisplayOf(in).areas;
  if (name.empty()) {
    // An empty name clears records 0-119 and resets all five counters.
    for (AreaGroup g :
         {AreaGroup::kTel, AreaGroup::kFnc, AreaGroup::kPan, AreaGroup::kMd3, AreaGroup::kVsr})
      areas.Zero(g);
    return;
  }
  std::optional<AreaGroup> group = GroupOfName(name);
  // The floating windows' groups and "md4" are not names this command knows.
  if (!group || name == "md4" || CounterIndex(*group) < 0) return;
  areas.Zero(*group);
}

}  // namespace

AreaRange RangeOf(AreaGroup group) { return kRanges[static_cast<size_t>(group)]; }

std::optional<AreaGroup> GroupOfName(std::string_view name) {
  if (name == "tel" || name == "md4") return AreaGroup::kTel;
  if (name == "fnc") return AreaGroup::kFnc;
  if (name == "pan") return AreaGroup::kPan;
  if (name == "md3") return AreaGroup::kMd3;
  if (name == "vsr") return AreaGroup::kVsr;
  if (name == "jn1") return AreaGroup::kJn1;
  if (name == "jn2") return AreaGroup::kJn2;
  if (name == "jn3") return AreaGroup::kJn3;
  return std::nullopt;
}

int32_t ClickAreas::NewArea(AreaGroup group) {
  AreaRange range = RangeOf(group);
  int index = CounterIndex(group);
  if (index < 0) return range.first;
  int32_t& counter = counters_[static_cast<size_t>(index)];
  // A counter outside its range starts again at the range's first record.
  if (counter < range.first || counter > range.last) counter = range.first;
  int32_t record = counter;
  // This wraps the counter: for md3, a counter at 99 returns 99 and moves back to 60.
  counter = counter == range.last ? range.first : counter + 1;
  return record;
}

int32_t ClickAreas::HitTest(AreaRange range, int32_t x, int32_t y) const {
  // The search runs downward, so where areas overlap, the highest-numbered active record wins.
  for (int32_t i = range.last; i >= range.first; --i) {
    const ClickArea& area = records_[static_cast<size_t>(i)];
    if (area.active && area.Contains(x, y)) return i;
  }
  return -1;
}

void ClickAreas::ClearForReset() {
  // Records 40-59 (pan) and 120-179 stay active, though pan's counter still goes back to 40.
  SetActive({0, 39}, false);
  SetActive({60, 119}, false);
  counters_ = {0, 20, 40, 60, 100};
}

void ClickAreas::SetActive(AreaRange range, bool active) {
  for (int32_t i = range.first; i <= range.last; ++i)
    records_[static_cast<size_t>(i)].active = active;
}

void ClickAreas::Zero(AreaGroup group) {
  SetActive(RangeOf(group), false);
  int index = CounterIndex(group);
  if (index >= 0) counters_[static_cast<size_t>(index)] = RangeOf(group).first;
}

int32_t ClickAreas::Counter(AreaGroup group) const {
  int index = CounterIndex(group);
  return index < 0 ? RangeOf(group).first : counters_[static_cast<size_t>(index)];
}

void RunAreaTarget(Interpreter& in, const std::string& target) {
  if (Contains(target, "http://")) {
    in.platform.shell.Open(target, "");
    return;
  }
  if (target.empty()) return;
  // Pending events are let through before the script runs.
  in.platform.loop.ProcessEvents();
  in.RunScript(target, -1);
}

void RegisterClickAreaCommands(Dispatcher& d) {
  d.Register({"linksoff", {"linksoff", "linkson"}, LinksOnOff, "v"});
  d.Register({"zeralinks", {"zeralinks", "zeralinks="}, ZeroLinks, "v"});
}

}  // namespace varneth
