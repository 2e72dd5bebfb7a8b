#include "calendar/day_of_month.hpp"

#include "base/conditions.hpp"
#include "calendar/civil_time.hpp"

namespace scd {

namespace {
int non_negative_mod7(std::int64_t value) {
  const auto remainder = static_cast<int>(value % 7);
  return remainder < 0 ? remainder + 7 : remainder;
}

// Weekday of the 1st of the month (0 = Sunday), January and February counted
// as months 13 and 14 of the year before. With the calendar's years and a
// month of 1 .. 12 no term comes near the limits of 64 bits.
int weekday_of_first(std::int64_t year, int month) {
  const std::int64_t m = month <= 2 ? month + 12 : month;
  const std::int64_t y = month <= 2 ? year - 1 : year;
  return non_negative_mod7(y + 2 * m + (3 * (m + 1)) / 5 + y / 4 + (y / 400 - y / 100) + 2);
}
}  // namespace

int day_of_month(std::int64_t year, int month, int week, int day) {
  if (week == 0) return day;
  if (month < 1 || month > 12) raise_overflow_condition("the length of a month outside 1 to 12");
  const int first = non_negative_mod7(day - weekday_of_first(year, month)) + 1;
  if (week >= 1) return first + 7 * (week - 1);
  const int last = first + 28 <= days_in_month(year, month) ? first + 28 : first + 21;
  return last + 7 * (week + 1);
}

}  // namespace scd
