#pragma once
// The proleptic Gregorian calendar as a count of days (built on <chrono>), and
// civil time: a wall time broken down into date and time of day.
// Years run from -32'767 to 32'767, the range of std::chrono::year; a wall
// time outside it raises an overflow (status 12).

#include <cstdint>

#include "calendar/wall_time.hpp"

namespace scd {

constexpr std::int64_t seconds_per_day = 86'400;

// The years a clock reading and a planned time may name: four digits.
constexpr std::int32_t first_clock_year = 1;
constexpr std::int32_t last_clock_year = 9999;

// Days in the month, for months 1 .. 12 only.
int days_in_month(std::int64_t year, int month);

// Days from 1970-01-01 to the given date; `day` may lie outside its month and
// then counts from the 1st (35 April is 5 May, 0 April is 31 March).
std::int64_t days_from_civil(std::int64_t year, int month, std::int64_t day);

// A count of seconds, which may be negative, as whole days and the second
// of the day: -3600 is day -1 at 82'800.
struct DaysAndSeconds {
  std::int64_t days;           // any
  std::int32_t second_of_day;  // 0 .. 86'399
};
DaysAndSeconds split_days(std::int64_t seconds);

struct CivilDate {
  std::int64_t year;  // -32'767 .. 32'767
  int month;          // 1 .. 12
  int day;            // 1 .. 31
};
CivilDate civil_from_days(std::int64_t days);

// The weekday of a day counted from 1970-01-01, a Thursday: 0 = Sunday ..
// 6 = Saturday (day 0 gives 4, day -1 gives 3).
int weekday_of_days(std::int64_t days);

// A count of weekdays from a Sunday, of either sign, as the weekday it
// reaches: 0 = Sunday .. 6 = Saturday (7 gives 0, -1 gives 6).
int weekday_of(std::int64_t count);

// A wall time broken down: 2026-03-29 01:59:59.5 is
// {2026, 3, 29, 1, 59, 59, 500'000'000}.
struct CivilTime {
  std::int64_t year;        // -32'767 .. 32'767
  int month;                // 1 .. 12
  int day;                  // 1 .. 31
  int hour;                 // 0 .. 23
  int minute;               // 0 .. 59
  int second;               // 0 .. 59
  std::int32_t nanosecond;  // 0 .. 999'999'999
};

CivilTime civil_time_of(WallTime time);

// The wall time of a civil date and time of day; the time of day may lie
// outside 0 .. 23:59:59 and then carries into the days around.
WallTime wall_time_of(const CivilTime& time);

}  // namespace scd
