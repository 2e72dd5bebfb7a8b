#pragma once
// When in a year a rule's transition falls: "the last Sunday of October at
// 02:00" is {10, -1, 0, 7200}; "26 April at 01:00" is {4, 0, 26, 3600}.

#include <cstdint>

namespace scd {

struct TransitionDate {
  std::uint16_t month;  // 1 .. 12 once checked
  std::int8_t week;     // 1 .. 9: the n-th; -1 .. -9: the n-th last; 0: `day` is a day of the month
  std::int8_t day;      // weekday (acts modulo 7), or day of the month 1 .. 31 when `week` is 0
  std::int32_t time;    // seconds from midnight of that day; outside 0 .. 86'399 it carries into the days around

  bool operator==(const TransitionDate&) const = default;
};

}  // namespace scd
