#include "calendar/transition_instant.hpp"

#include "calendar/day_of_month.hpp"
#include "runtime/checked_arithmetic.hpp"
#include "runtime/civil_time.hpp"

namespace scd {

std::int64_t transition_instant(std::int32_t year, const TransitionDate& date) {
  const char* what = "the year of a transition";
  const std::int16_t day = day_of_month(checked_narrow<std::int16_t>(year, what),
                                        checked_narrow<std::int16_t>(date.month, "the month of a transition"),
                                        date.week, date.day);
  return days_from_civil(year, date.month, day) * seconds_per_day + date.time;
}

}  // namespace scd
