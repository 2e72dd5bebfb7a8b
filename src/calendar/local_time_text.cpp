/*
 * Turns a fixed-layout date and time into a WallTime, or returns nothing. The length and
 * separators are checked first, then the digits of each field, then the ranges, and only a real
 * date is converted.
 */
#include "calendar/local_time_text.hpp"

#include "base/integer_text.hpp"
#include "calendar/civil_time.hpp"

namespace scd {

std::optional<WallTime> read_local_time_text(std::string_view text) {
  // Makes every fixed index below valid: 19 characters without milliseconds, 23 with them.
  if (text.size() != 19 && text.size() != 23) return std::nullopt;
  if (text[4] != '-' || text[7] != '-' || (text[10] != ' ' && text[10] != 'T') || text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  const auto year = read_fixed_digits(text, 0, 4);
  const auto month = read_fixed_digits(text, 5, 2);
  const auto day = read_fixed_digits(text, 8, 2);
  const auto hour = read_fixed_digits(text, 11, 2);
  const auto minute = read_fixed_digits(text, 14, 2);
  const auto second = read_fixed_digits(text, 17, 2);
  // Starts at 0 so that a text without a fraction passes the check for missing fields.
  std::optional<int> millisecond = 0;
  if (text.size() == 23) millisecond = text[19] == '.' ? read_fixed_digits(text, 20, 3) : std::nullopt;
  if (!year || !month || !day || !hour || !minute || !second || !millisecond) return std::nullopt;
  // The month is tested before days_in_month, which takes only 1 .. 12.
  if (*year < first_clock_year || *month < 1 || *month > 12 || *day < 1 || *day > days_in_month(*year, *month) ||
      *hour > 23 || *minute > 59 || *second > 59) {
    return std::nullopt;
  }
  WallTime time = wall_time_of({*year, *month, *day, *hour, *minute, *second, 0});
  time.nanoseconds = *millisecond * 1'000'000;
  return time;
}

}  // namespace scd
