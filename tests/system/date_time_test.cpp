// Date-time marks: reading the fixed date and time texts, writing them, and the distance
// between two marks across month ends, leap years and the ends of the calendar.
#include "system/date_time.h"

#include <gtest/gtest.h>

#include <climits>

namespace varneth {
namespace {

// Day numbers count from 30/12/1899 as day 0, so 1/1/1900 is day 2, and 1/3/1900 is 2 + 31 + 28 =
// 61, because 1900 has no 29 February.
TEST(DateTimeTest, DayNumbersFollowTheCalendar) {
  struct Case {
    CivilDate date;
    int64_t day;
  };
  // The cases reach both ends of the calendar: days before the start are negative, down to -693593
  // for 1/1/0001.
  const Case cases[] = {
      {{1899, 12, 30}, 0},   {{1900, 1, 1}, 2},         {{1900, 3, 1}, 61},
      {{1970, 1, 1}, 25569}, {{2000, 2, 29}, 36585},    {{2000, 3, 1}, 36586},
      {{1, 1, 1}, -693593},  {{9999, 12, 31}, 2958465},
  };
  // Each case is checked both ways: the date gives the day number, and DateOfDay turns the number
  // back into the same year, month and day.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    EXPECT_EQ(DayOfDate(c.date), c.day);
    const CivilDate back = DateOfDay(c.day);
    EXPECT_EQ(back.year, c.date.year);
    EXPECT_EQ(back.month, c.date.month);
    EXPECT_EQ(back.day, c.date.day);
  }
}

// Dates are read as day, month and a four-digit year split by '/', '-' or '.', with spaces around;
// a time of hours and minutes, with optional seconds, may follow. Output is always two-digit day
// and month with "00:00:00" when no time was given.
TEST(DateTimeTest, DateAndTimeTextsAreReadWhateverTheLocale) {
  struct Case {
    const char* text;
    bool valid;
    const char* date = "";
    const char* time = "00:00:00";
  };
  // One-digit days, months and hours are accepted ("1/2/2024 8:05"). Mixed separators, 24:00, a
  // one-digit second, trailing words and a day number too big for any integer are all refused.
  const Case cases[] = {
      {"25/12/2026", true, "25/12/2026"},
      {"1/2/2024 8:05", true, "01/02/2024", "08:05:00"},
      {"29/02/2024 23:59:59", true, "29/02/2024", "23:59:59"},
      {"  01-03-2026   07:00:00  ", true, "01/03/2026", "07:00:00"},
      {"31.12.9999", true, "31/12/9999"},
      {"01/01/0001 00:00:00", true, "01/01/0001"},
      {"", false},
      {"hoje", false},
      {"29/02/2025", false},  // not a leap year
      {"29/02/1900", false},  // nor is a century that 400 does not divide
      {"31/04/2026", false},
      {"00/01/2026", false},
      {"01/13/2026", false},
      {"01/00/2026", false},
      {"1/1/26", false},  // the year has four digits
      {"01/01/0000", false},
      {"01/01/20266", false},
      {"12/12-2026", false},
      {"12/12/2026x", false},
      {"12/12/2026 24:00:00", false},
      {"12/12/2026 12:60", false},
      {"12/12/2026 12:30:60", false},
      {"12/12/2026 12:30:5", false},
      {"12/12/2026 12:30:00 e mais", false},
      {"12/12/2026 12", false},
      {"99999999999999999999/1/2026", false},
      {"12:30:00", false},
      {"-1/1/2026", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<DateTimeMark> mark = ParseDateTime(c.text);
    // ASSERT ends the case on a validity mismatch, so an absent mark is never dereferenced;
    // refused texts have nothing more to check.
    ASSERT_EQ(mark.has_value(), c.valid);
    if (!mark) continue;
    EXPECT_EQ(DateText(*mark), c.date);
    EXPECT_EQ(TimeText(mark->second), c.time);
  }
}

// Distance ignores which mark comes first and splits the gap into whole days and the seconds left
// over: 20:30 to 08:00 the next day is 11:30, under a day, so days is 0.
TEST(DateTimeTest, DistanceCountsWholeDaysAndTheRestAcrossMonthsAndLeapYears) {
  struct Case {
    const char* a;
    const char* b;
    int64_t days;
    const char* rest;
  };
  // The last case spans the whole calendar: 2958465 - (-693593) = 3652058 days, plus the final
  // 23:59:59.
  const Case cases[] = {
      {"12/12/2026 20:30:00", "13/12/2026 08:00:00", 0, "11:30:00"},
      {"13/12/2026 08:00:00", "12/12/2026 20:30:00", 0, "11:30:00"},  // either order
      {"31/01/2026 23:00:00", "01/02/2026 01:00:00", 0, "02:00:00"},
      {"28/02/2024", "01/03/2024", 2, "00:00:00"},  // 29 February between
      {"28/02/2023", "01/03/2023", 1, "00:00:00"},
      {"28/02/2100", "01/03/2100", 1, "00:00:00"},
      {"28/02/2000", "01/03/2000", 2, "00:00:00"},
      {"31/12/2026 23:59:59", "01/01/2027 00:00:00", 0, "00:00:01"},
      {"01/01/2024", "01/01/2025", 366, "00:00:00"},
      {"30/04/2026 12:00:00", "01/05/2026 11:59:59", 0, "23:59:59"},
      {"01/03/2026 00:00:00", "01/04/2026 00:00:00", 31, "00:00:00"},
      {"05/05/2026 10:00:00", "05/05/2026 10:00:00", 0, "00:00:00"},
      {"01/01/0001", "31/12/9999 23:59:59", 3652058, "23:59:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " - " + c.b);
    const MarkDistance d = Distance(*ParseDateTime(c.a), *ParseDateTime(c.b));
    EXPECT_EQ(d.days, c.days);
    EXPECT_EQ(TimeText(d.seconds), c.rest);
  }
}

// MarkOfMoment takes milliseconds since 1/1/1970 UTC and a zone offset in seconds; newYear2027 is
// built from the day numbers, 86400 seconds a day.
TEST(DateTimeTest, MomentsBecomeLocalMarksInsideTheCalendar) {
  constexpr int64_t kHour = 3600;
  const int64_t newYear2027 = (DayOfDate({2027, 1, 1}) - DayOfDate({1970, 1, 1})) * 86400 * 1000;
  struct Case {
    int64_t utcMs;
    int32_t offset;
    const char* date;
    const char* time;
  };
  // A negative millisecond falls back to the second before, not forward to 00:00:00; the extreme
  // inputs are held to the last and first seconds of the calendar instead of overflowing.
  const Case cases[] = {
      {0, 0, "01/01/1970", "00:00:00"},
      {-1, 0, "31/12/1969", "23:59:59"},  // a millisecond before counts in the second before
      {newYear2027 - 30 * 60 * 1000, 0, "31/12/2026", "23:30:00"},
      {newYear2027 - 30 * 60 * 1000, 2 * kHour, "01/01/2027", "01:30:00"},
      {newYear2027 + 30 * 60 * 1000, -3 * kHour, "31/12/2026", "21:30:00"},
      {newYear2027, 14 * kHour, "01/01/2027", "14:00:00"},
      {newYear2027, -12 * kHour, "31/12/2026", "12:00:00"},
      {newYear2027 + 999, 5 * kHour + 45 * 60, "01/01/2027", "05:45:00"},
      {INT64_MAX, INT32_MAX, "31/12/9999", "23:59:59"},
      {INT64_MIN, INT32_MIN, "01/01/0001", "00:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.utcMs) + " " + std::to_string(c.offset));
    const DateTimeMark mark = MarkOfMoment(c.utcMs, c.offset);
    EXPECT_EQ(DateText(mark), c.date);
    EXPECT_EQ(TimeText(mark.second), c.time);
  }
}

}  // namespace
}  // namespace varneth
