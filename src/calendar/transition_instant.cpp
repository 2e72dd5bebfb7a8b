/*
 * Resolves a rule's date to a day number, then to seconds.
 */
#include "calendar/transition_instant.hpp"

#include "calendar/civil_time.hpp"
#include "calendar/day_of_month.hpp"

namespace scd {

std::int64_t transition_instant(std::int64_t year, const TransitionDate& date) {
  const int day = day_of_month(year, date.month, date.week, date.day);
  // 1996-10-27 is day 9'796, so 02:00 gives 9'796 * 86'400 + 7'200 = 846'381'600.
  return days_from_civil(year, date.month, day) * seconds_per_day + date.time;
}

}  // namespace scd
