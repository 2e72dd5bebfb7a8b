#pragma once
// When in a year a rule's transition falls: "the last Sunday of October at
// 02:00" is {10, -1, 0, 7200}; "26 April at 01:00" is {4, 0, 26, 3600}; "day
// 59 of the year, counted from 0, at 02:00" (29 February in a leap year, else
// 1 March) is {1, 0, 1, 7200, 59}. Its day of the month and its instant in a
// given year.

#include <cstdint>

namespace scd {

struct TransitionDate {
  std::uint16_t month;  // 1 .. 12 once checked
  std::int8_t week;     // 1 .. 9: the n-th; -1 .. -9: the n-th last; 0: `day` is a day of the month
  std::int8_t day;      // weekday (acts modulo 7), or day of the month 1 .. 31 when `week` is 0
  std::int32_t time;    // seconds from midnight of that day; outside 0 .. 86'399 it carries into the days around
  std::uint16_t days_after = 0;  // 0 .. 365: whole days after that day (1 January and a POSIX day of the year n)

  bool operator==(const TransitionDate&) const = default;
};

// The day of the month on which a rule's transition falls in a year.
//   week 0:      `day` already is the day of the month, returned unchanged;
//   week 1 .. 9: the week-th occurrence of weekday `day` (0 = Sunday .. 6,
//                any other value acts modulo 7);
//   week -1 .. -9: the last, second-last, ... occurrence.
// The result may lie outside the month (the fifth Sunday of a month that has
// four gives 29 .. 35; the fifth-last may give 0 or less). A month outside
// 1 .. 12, which every reader refuses, is the program's fault: it raises an
// internal failure (status 70).
//
// day_of_month(1996, 4, 1, 0) == 7; day_of_month(1996, 10, -1, 0) == 27.
int day_of_month(std::int64_t year, int month, int week, int day);

// The instant of a rule's transition in a year, as seconds of the local
// clock (the seconds of a WallTime). The last Sunday of October 1996 at 02:00,
// {10, -1, 0, 7200} in 1996, is 1996-10-27 02:00:00, 846'381'600.
//
// The time counts from midnight of the rule's day, so a time outside
// 0 .. 86'399 carries into the days before or after (M12.5.6/25 in 2039 is
// 2040-01-01 01:00), and a day outside its month counts from the 1st of the
// month (the fifth Sunday of a month that has four is in the next month).
// days_after moves it that many days later.
std::int64_t transition_instant(std::int64_t year, const TransitionDate& date);

}  // namespace scd
