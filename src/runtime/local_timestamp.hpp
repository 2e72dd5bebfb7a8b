#pragma once
// LocalTimestamp: a local date and time to the millisecond, written as 17
// decimal digits. "19960115093000250" is 15 January 1996, 09:30:00.250:
//
//   characters  1-4   5-6    7-8  9-10  11-12   13-14   15-17
//               year  month  day  hour  minute  second  milliseconds
//
// DayNumber: a whole count of days; the next calendar day has a number
// greater by one. Only comparisons and differences are used.

#include <array>
#include <cstdint>

#include "platform/platform.hpp"

namespace scd {

struct LocalTimestamp {
  std::int16_t year = 0;         // 0 .. 9999
  std::int8_t month = 1;         // 1 .. 12
  std::int8_t day = 1;           // 1 .. 31
  std::int8_t hour = 0;          // 0 .. 23
  std::int8_t minute = 0;        // 0 .. 59
  std::int8_t second = 0;        // 0 .. 59
  std::int16_t millisecond = 0;  // 0 .. 999

  bool operator==(const LocalTimestamp&) const = default;
};

using DayNumber = std::uint32_t;

// The local timestamp service: the clock as it stands, cut to milliseconds.
// A clock that cannot be read raises the error condition (code 11); a year
// beyond four digits raises the overflow condition.
LocalTimestamp local_timestamp(Platform& platform);

// A wall time cut to milliseconds.
LocalTimestamp timestamp_of(WallTime time);

// The day count service.
DayNumber day_number(const LocalTimestamp& stamp);

// The day number of a day of a month (1 .. 12). The day may lie outside the
// month, and then counts from the 1st: day 35 of April is 5 May, day 0 of
// April is 31 March.
DayNumber day_number(std::int32_t year, std::int32_t month, std::int32_t day);

// The timestamp of a day at a second of that day (0 .. 86'399), milliseconds 0.
// A year beyond four digits raises the overflow condition.
LocalTimestamp timestamp_at(DayNumber day, std::int32_t second_of_day);

// "1996-01-15 09:30:00.250", NUL-terminated.
std::array<char, 24> timestamp_text(const LocalTimestamp& stamp);

}  // namespace scd
