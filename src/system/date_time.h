// Date-time marks: a calendar day and a time of day in whole seconds, read from and written as
// "dd/mm/yyyy hh:mm:ss" whatever the machine's locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varneth {

// A local date and time. `day` counts days from 30/12/1899 (day 0), as the marks of old games
// did; `second` is the second of that day, 0 to 86399.
struct DateTimeMark {
  int64_t day = 0;
  int32_t second = 0;
  bool operator==(const DateTimeMark&) const = default;
};

struct CivilDate {
  int32_t year = 1899, month = 12, day = 30;
};

// Years outside 1 to 9999 have no date text; marks are kept inside them.
inline constexpr int32_t kFirstYear = 1;
inline constexpr int32_t kLastYear = 9999;

int64_t DayOfDate(const CivilDate& date);
CivilDate DateOfDay(int64_t day);
bool IsLeapYear(int32_t year);
int32_t DaysInMonth(int32_t year, int32_t month);

// A date, optionally followed by blanks and a time: "d/m/yyyy", "d/m/yyyy h:mm" or
// "d/m/yyyy h:mm:ss", with "/", "-" or "." between the date's parts (the same twice) and
// blanks around. Nothing when the text is anything else or names no real day or time.
std::optional<DateTimeMark> ParseDateTime(std::string_view text);

// The local mark of a moment: UTC milliseconds shifted by the zone's offset, kept inside the
// years that have a date text.
DateTimeMark MarkOfMoment(int64_t utcMs, int32_t utcOffsetSeconds);

// "dd/mm/yyyy" and "hh:mm:ss".
std::string DateText(const DateTimeMark& mark);
std::string TimeText(int32_t secondOfDay);

// The distance between two marks, whichever comes first: whole days and the seconds left over.
struct MarkDistance {
  int64_t days = 0;
  int32_t seconds = 0;
};
MarkDistance Distance(const DateTimeMark& a, const DateTimeMark& b);

}  // namespace varneth
