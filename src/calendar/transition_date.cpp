/*
 * Resolves a rule's date to a day of the month, and from that to seconds of the local clock.
 */
#include "calendar/transition_date.hpp"

#include "base/program_end.hpp"
#include "calendar/civil_time.hpp"

namespace scd {

int day_of_month(std::int64_t year, int month, int week, int day) {
  if (week == 0) return day;
  // Every reader keeps its months to 1 .. 12: another is a fault of the program.
  if (month < 1 || month > 12) {
    raise(ExitStatus::internal_failure, "a transition date in month %d, outside 1 to 12", month);
  }
  // April 1996 begins on a Monday (1), so for Sunday weekday_of(0 - 1) is 6 and first is 7.
  const int first = weekday_of(day - weekday_of_days(days_from_civil(year, month, 1))) + 1;
  if (week >= 1) return first + 7 * (week - 1);
  // For the last Sunday of October 1996, first is 6 and 34 exceeds 31, so last is 27.
  const int last = first + 28 <= days_in_month(year, month) ? first + 28 : first + 21;
  return last + 7 * (week + 1);
}

std::int64_t transition_instant(std::int64_t year, const TransitionDate& date) {
  const int day = day_of_month(year, date.month, date.week, date.day);
  return (days_from_civil(year, date.month, day) + date.days_after) * seconds_per_day + date.time;
}

}  // namespace scd
