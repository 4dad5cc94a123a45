// The two date-time marks: setting them, showing them and the distance between them.
#include "engine/commands.h"
#include "engine/registers.h"
#include "system/system_commands.h"
#include "system/system_state.h"

namespace varneth {
namespace {

// A register number from `slot`, or `fallback` when the slot is empty or no integer.
int64_t RegisterNumberOr(Interpreter& in, int slot, int64_t fallback) {
  int32_t n;
  return ParseInt(in.ExpandRegNumber(in.Args[slot]), n) ? n : fallback;
}

// "sethoje", "settoday", "setagora", "setnow": date-time text. Anything that is not a date
// (the empty text included) sets the mark to now.
void SetMark(Interpreter& in) {
  SystemState& state = SystemOf(in);
  const bool today = in.CommandWord == "sethoje" || in.CommandWord == "settoday";
  std::optional<DateTimeMark> mark = ParseDateTime(ArgValue(in, 1));
  (today ? state.TodayMark : state.NowMark) = mark ? *mark : NowOf(in);
}

// "diftime": d, t and "diftime#": d, h, m, s. Each register left out is the one after the
// previous.
void MarkDifference(Interpreter& in) {
  const SystemState& state = SystemOf(in);
  const MarkDistance distance = Distance(state.TodayMark, state.NowMark);
  const int64_t d = RegisterNumberOr(in, 1, 0);
  RegisterAt(in.game, d) = IntText(distance.days);
  if (in.CommandWord == "diftime") {
    RegisterAt(in.game, RegisterNumberOr(in, 2, d + 1)) = TimeText(distance.seconds);
    return;
  }
  const int32_t parts[] = {distance.seconds / 3600, distance.seconds / 60 % 60,
                           distance.seconds % 60};
  int64_t previous = d;
  for (int i = 0; i < 3; ++i) {
    previous = RegisterNumberOr(in, 2 + i, previous + 1);
    RegisterAt(in.game, previous) = IntText(parts[i]);
  }
}

// "showdate", "showtime": r, which ("hoje"/"today" or "agora"/"now"; any other word empties
// the register).
void ShowMark(Interpreter& in) {
  const SystemState& state = SystemOf(in);
  std::string& reg = RegisterAt(in.game, RegisterNumber(in, 1));
  reg.clear();
  const std::string which = ArgValue(in, 2);
  const DateTimeMark* mark = nullptr;
  if (which == "hoje" || which == "today") mark = &state.TodayMark;
  if (which == "agora" || which == "now") mark = &state.NowMark;
  if (!mark) return;
  reg = in.CommandWord == "showdate" ? DateText(*mark) : TimeText(mark->second);
}

}  // namespace

void RegisterDateCommands(Dispatcher& d) {
  d.Register({"sethoje", {"sethoje", "settoday", "setagora", "setnow"}, SetMark, "v"});
  d.Register({"diftime", {"diftime", "diftime#"}, MarkDifference, "rr", {{"diftime#", "rrrr"}}});
  d.Register({"showdate", {"showdate", "showtime"}, ShowMark, "rv"});
}

}  // namespace varneth
