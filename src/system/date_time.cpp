// Calendar arithmetic on whole days and seconds, and the fixed date and time texts.
#include "system/date_time.h"

#include <algorithm>
#include <cstdio>

#include "engine/text.h"

namespace varneth {
namespace {

// Used to split a count of seconds into whole days and the second of the day.
constexpr int64_t kSecondsPerDay = 86400;

// Days from 01/01/1970 in the proleptic Gregorian calendar (H. Hinnant's civil algorithms).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Moves January and February to the end of the previous year, so a leap day falls last in the
  // count; 1970-01-01 gives 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil: day 0 gives year 1970, month 1, day 1, and negative days work as
// well.
CivilDate CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp + (mp < 10 ? 3 : -9);
  const int64_t y = yoe + era * 400 + (m <= 2);
  return {static_cast<int32_t>(y), static_cast<int32_t>(m), static_cast<int32_t>(d)};
}

// Day 0 of the marks, 30/12/1899, counted from 01/01/1970.
const int64_t kMarkEpoch = DaysFromCivil(1899, 12, 30);

// Rounds toward minus infinity where / truncates: FloorDiv(-1500, 1000) is -1 - 1 = -2, where
// -1500 / 1000 is -1.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// Reads 1 to `maxDigits` decimal digits at `pos`; false when there are none or more.
bool ReadNumber(std::string_view text, size_t& pos, size_t minDigits, size_t maxDigits,
                int32_t& value) {
  // Stops with false at the digit after maxDigits, and needs at least minDigits: with 4 and 4,
  // "2024" passes but "20245" and "202" fail.
  size_t start = pos;
  value = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    if (pos - start == maxDigits) return false;
    value = value * 10 + (text[pos] - '0');
    ++pos;
  }
  return pos - start >= minDigits;
}

// Only space and tab separate the date from the time.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool IsLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// A month outside 1 to 12 gives 0, and then any day of at least 1 fails the check in
// ParseDateTime.
int32_t DaysInMonth(int32_t year, int32_t month) {
  static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Mark day 0 is 30/12/1899, so 01/01/1970 is day 25569.
int64_t DayOfDate(const CivilDate& date) {
  return DaysFromCivil(date.year, date.month, date.day) - kMarkEpoch;
}

CivilDate DateOfDay(int64_t day) { return CivilFromDays(day + kMarkEpoch); }

// Accepts d/m/yyyy with '/', '-' or '.' and an optional time H:MM or H:MM:SS after blanks:
// "5.3.2024 7:05" gives the day of 05/03/2024 and second 25500.
std::optional<DateTimeMark> ParseDateTime(std::string_view text) {
  text = Trim(text);
  size_t pos = 0;
  int32_t day, month, year;
  if (!ReadNumber(text, pos, 1, 2, day) || pos >= text.size()) return std::nullopt;
  const char separator = text[pos];
  if (separator != '/' && separator != '-' && separator != '.') return std::nullopt;
  ++pos;
  // The second separator must match the first, so "5/3-2024" is rejected.
  if (!ReadNumber(text, pos, 1, 2, month) || pos >= text.size() || text[pos] != separator)
    return std::nullopt;
  ++pos;
  if (!ReadNumber(text, pos, 4, 4, year)) return std::nullopt;
  if (year < kFirstYear || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;

  int32_t hour = 0, minute = 0, second = 0;
  if (pos < text.size()) {
    // The time must be set apart by at least one blank; "5/3/20247" fails here.
    if (!IsBlank(text[pos])) return std::nullopt;
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    if (!ReadNumber(text, pos, 1, 2, hour) || pos >= text.size() || text[pos] != ':')
      return std::nullopt;
    ++pos;
    if (!ReadNumber(text, pos, 2, 2, minute)) return std::nullopt;
    if (pos < text.size()) {
      if (text[pos] != ':') return std::nullopt;
      ++pos;
      if (!ReadNumber(text, pos, 2, 2, second)) return std::nullopt;
    }
    // Text after the time, or a field out of range, rejects the whole mark.
    if (pos != text.size() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  }
  // A date without a time gets second 0, midnight.
  return DateTimeMark{DayOfDate({year, month, day}), hour * 3600 + minute * 60 + second};
}

DateTimeMark MarkOfMoment(int64_t utcMs, int32_t utcOffsetSeconds) {
  // Far beyond the years with a date text the clock is wrong anyway: keep the sums small.
  constexpr int64_t kLimitSeconds = int64_t{400} * 366 * kSecondsPerDay * 30;
  // Floor division keeps moments before 1970 right: -1 ms becomes second -1, not 0.
  int64_t seconds = std::clamp<int64_t>(FloorDiv(utcMs, 1000), -kLimitSeconds, kLimitSeconds);
  seconds += utcOffsetSeconds;
  // With offset 0 and second -1, the day is 25568 and the second is 86399, which is 31/12/1969
  // 23:59:59.
  DateTimeMark mark{
      FloorDiv(seconds, kSecondsPerDay) - kMarkEpoch,
      static_cast<int32_t>(seconds - FloorDiv(seconds, kSecondsPerDay) * kSecondsPerDay)};
  const DateTimeMark first{DayOfDate({kFirstYear, 1, 1}), 0};
  const DateTimeMark last{DayOfDate({kLastYear, 12, 31}), static_cast<int32_t>(kSecondsPerDay - 1)};
  // Only the day is compared, so a moment outside kFirstYear to kLastYear snaps to the first or
  // last second of that range.
  if (mark.day < first.day) return first;
  if (mark.day > last.day) return last;
  return mark;
}

std::string DateText(const DateTimeMark& mark) {
  CivilDate date = DateOfDay(mark.day);
  char text[32];
  // Always zero-padded as dd/mm/yyyy.
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.day, date.month, date.year);
  return text;
}

std::string TimeText(int32_t secondOfDay) {
  // Out-of-range values are clamped, so TimeText(90000) gives "23:59:59"; 3725 gives "01:02:05".
  secondOfDay = std::clamp<int32_t>(secondOfDay, 0, kSecondsPerDay - 1);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", secondOfDay / 3600, secondOfDay / 60 % 60,
                secondOfDay % 60);
  return text;
}

MarkDistance Distance(const DateTimeMark& a, const DateTimeMark& b) {
  // The argument order does not matter. Day 10 at second 100 against day 9 at second 86000 gives
  // 500 seconds, so 0 days and 500 seconds.
  int64_t diff = (a.day - b.day) * kSecondsPerDay + (a.second - b.second);
  if (diff < 0) diff = -diff;
  return {diff / kSecondsPerDay, static_cast<int32_t>(diff % kSecondsPerDay)};
}

}  // namespace varneth
