#pragma once
// The battery-backed clock's broken-down time, as the RTC takes it: the
// fields of the system clock's second, worked out by the caller's calendar
// (no time-zone code of the C library). 1996-04-07 02:00:01 is
// {1996, 4, 7, 2, 0, 1, 0 (Sunday), 97}.

namespace scd {

struct RtcTime {
  int year = 1970;      // as written, 1996
  int month = 1;        // 1 .. 12
  int day = 1;          // 1 .. 31
  int hours = 0;        // 0 .. 23
  int minutes = 0;      // 0 .. 59
  int seconds = 0;      // 0 .. 59
  int weekday = 4;      // 0 Sunday .. 6 Saturday
  int day_of_year = 0;  // 0 .. 365
};

}  // namespace scd
