#include "calendar/day_of_month.hpp"

#include "runtime/checked_arithmetic.hpp"
#include "runtime/civil_time.hpp"

namespace scd {

namespace {
std::int32_t non_negative_mod7(std::int32_t value) { return ((value % 7) + 7) % 7; }

std::int32_t month_length(std::int32_t year, std::int32_t month) {
  if (month < 1 || month > 12) raise_overflow_condition("the length of a month outside 1 to 12");
  return days_in_month(year, month);
}

// Weekday of the 1st of the month (0 = Sunday), January and February counted
// as months 13 and 14 of the year before.
std::int32_t weekday_of_first(std::int32_t year, std::int32_t month) {
  std::int32_t m = month;
  std::int32_t y = year;
  if (m <= 2) {
    m += 12;
    y -= 1;
  }
  const char* what = "the weekday of the first of a month";
  std::int32_t s = checked_add(y, 2 * m, what);
  s = checked_add(s, (3 * (m + 1)) / 5, what);
  s = checked_add(s, y / 4, what);
  s = checked_add(s, y / 400 - y / 100, what);
  s = checked_add(s, 2, what);
  return non_negative_mod7(s);
}
}  // namespace

std::int16_t day_of_month(std::int16_t year, std::int16_t month, std::int16_t week, std::int16_t day) {
  if (week == 0) return day;
  const std::int32_t length = month_length(year, month);
  const std::int32_t first = non_negative_mod7(day - weekday_of_first(year, month)) + 1;
  std::int32_t result;
  if (week >= 1) {
    result = first + 7 * (week - 1);
  } else {
    const std::int32_t last = first + 28 <= length ? first + 28 : first + 21;
    result = last + 7 * (week + 1);
  }
  return static_cast<std::int16_t>(result);
}

}  // namespace scd
