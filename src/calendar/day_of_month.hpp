#pragma once
#include <cstdint>

namespace scd {

// The day of the month on which a rule's transition falls in a year.
//   week 0:      `day` already is the day of the month, returned unchanged;
//   week 1 .. 9: the week-th occurrence of weekday `day` (0 = Sunday .. 6,
//                any other value acts modulo 7);
//   week -1 .. -9: the last, second-last, ... occurrence.
// The result may lie outside the month (the fifth Sunday of a month that has
// four gives 29 .. 35; the fifth-last may give 0 or less). A month outside
// 1 .. 12 has no length and raises the overflow condition.
//
// day_of_month(1996, 4, 1, 0) == 7; day_of_month(1996, 10, -1, 0) == 27.
int day_of_month(std::int64_t year, int month, int week, int day);

}  // namespace scd
