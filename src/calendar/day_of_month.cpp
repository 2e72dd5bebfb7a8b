#include "calendar/day_of_month.hpp"

#include "runtime/conditions.hpp"
#include "runtime/civil_time.hpp"

namespace scd {

namespace {
std::int32_t non_negative_mod7(std::int32_t value) {
  const std::int32_t remainder = value % 7;
  return remainder < 0 ? remainder + 7 : remainder;
}

// Weekday of the 1st of the month (0 = Sunday), January and February counted
// as months 13 and 14 of the year before. With a 16-bit year and a month of
// 1 .. 12 no term comes near the limits of 32 bits.
std::int32_t weekday_of_first(std::int32_t year, std::int32_t month) {
  const std::int32_t m = month <= 2 ? month + 12 : month;
  const std::int32_t y = month <= 2 ? year - 1 : year;
  return non_negative_mod7(y + 2 * m + (3 * (m + 1)) / 5 + y / 4 + (y / 400 - y / 100) + 2);
}
}  // namespace

std::int16_t day_of_month(std::int16_t year, std::int16_t month, std::int16_t week, std::int16_t day) {
  if (week == 0) return day;
  if (month < 1 || month > 12) raise_overflow_condition("the length of a month outside 1 to 12");
  const std::int32_t first = non_negative_mod7(day - weekday_of_first(year, month)) + 1;
  if (week >= 1) return static_cast<std::int16_t>(first + 7 * (week - 1));
  const std::int32_t last = first + 28 <= days_in_month(year, month) ? first + 28 : first + 21;
  return static_cast<std::int16_t>(last + 7 * (week + 1));
}

}  // namespace scd
