#pragma once
// LocalTimestamp: a local date and time to the millisecond, written as 17
// decimal digits. "19960115093000250" is 15 January 1996, 09:30:00.250:
//
//   characters  1-4   5-6    7-8  9-10  11-12   13-14   15-17
//               year  month  day  hour  minute  second  milliseconds
//
// Days are counted, where a count is needed, by days_from_civil
// (runtime/civil_time.hpp): the next calendar day has a count greater by one.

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

// The local timestamp service: the clock as it stands, cut to milliseconds.
// A clock that cannot be read raises the error condition (code 11); a year
// beyond four digits raises the overflow condition.
LocalTimestamp local_timestamp(Platform& platform);

// A wall time cut to milliseconds.
LocalTimestamp timestamp_of(WallTime time);

// "1996-01-15 09:30:00.250", NUL-terminated.
std::array<char, 24> timestamp_text(const LocalTimestamp& stamp);
// The same of a wall time, cut to milliseconds; a year outside 0 .. 9999
// (a clock stepped past 9999-12-31) is written in full: "10000-01-01 00:30:00.000".
std::array<char, 32> timestamp_text(WallTime time);

}  // namespace scd
