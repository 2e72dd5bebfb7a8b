/*
 * Converts between counts of seconds since 1970-01-01 and calendar dates with pure integer
 * arithmetic. Dates are counted in eras of 400 years, or 146'097 days, with years that start in
 * March. break_down splits seconds into day and time of day and turns the day into a date; compose
 * goes the other way.
 */
#include "calendar/civil.hpp"

namespace scd {

namespace {
// Floor division and the matching non-negative remainder.
constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }
// Plain % would give -1 for second -1; this gives 86'399, on day -1.
constexpr std::int64_t floor_mod(std::int64_t a, std::int64_t b) { return a - floor_div(a, b) * b; }

// Days from 1970-01-01 to the 1st of a month, counting years from March so
// that the leap day falls at the end of the counted year.
std::int64_t days_to_first_of_month(std::int64_t year, int month) {
  // January and February belong to the counted year that began the March before.
  const std::int64_t y = month <= 2 ? year - 1 : year;
  const std::int64_t era = floor_div(y, 400);
  const std::int64_t year_of_era = y - era * 400;                          // 0 .. 399
  const std::int64_t month_from_march = (month + 9) % 12;                  // 0 .. 11
  // Gives the days before each month from March: 0 for March, 31 for April, 61 for May, 337 for
  // February.
  const std::int64_t day_of_year = (153 * month_from_march + 2) / 5;       // 0 .. 365
  const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // 719'468 is the number of days from 0000-03-01 to 1970-01-01, so the result for January 1970 is
  // 0.
  return era * 146'097 + day_of_era - 719'468;
}
}  // namespace

DaysAndSeconds split_days(std::int64_t seconds) {
  return {floor_div(seconds, SECONDS_PER_DAY), static_cast<std::int32_t>(floor_mod(seconds, SECONDS_PER_DAY))};
}

bool is_leap_year(std::int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int days_in_month(std::int64_t year, int month) {
  // The table is indexed by month - 1, so the month must be 1 .. 12.
  static constexpr int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && is_leap_year(year)) return 29;
  return lengths[month - 1];
}

std::int64_t days_from_civil(std::int64_t year, int month, std::int64_t day) {
  return days_to_first_of_month(year, month) + day - 1;
}

CivilDate civil_from_days(std::int64_t days) {
  const std::int64_t z = days + 719'468;
  const std::int64_t era = floor_div(z, 146'097);
  const std::int64_t day_of_era = z - era * 146'097;                                                     // 0 .. 146096
  // The corrections take out the leap days so that 365 divides evenly. On the era's last day,
  // 146'096 - 100 + 4 - 1 = 145'999 gives year 399; without the last term it would be 400.
  const std::int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36'524 - day_of_era / 146'096) / 365;  // 0 .. 399
  const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);  // 0 .. 365
  // Inverts the month formula above: day 30 gives 0 (March), day 31 gives 1 (April).
  const std::int64_t month_from_march = (5 * day_of_year + 2) / 153;                                    // 0 .. 11
  const int day = static_cast<int>(day_of_year - (153 * month_from_march + 2) / 5 + 1);
  const int month = static_cast<int>(month_from_march < 10 ? month_from_march + 3 : month_from_march - 9);
  const std::int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  return {year, month, day};
}

ClockRecord break_down(WallTime time) {
  const DaysAndSeconds split = split_days(time.seconds);
  const CivilDate date = civil_from_days(split.days);
  return {date.year,
          date.month,
          date.day,
          split.second_of_day / 3600,
          split.second_of_day / 60 % 60,
          split.second_of_day % 60,
          time.nanoseconds};
}

// The parts are simply summed, so hour 24 on 31 December comes out as midnight of 1 January.
WallTime compose(const ClockRecord& record) {
  const std::int64_t days = days_from_civil(record.year, record.month, record.day);
  const std::int64_t seconds =
      days * SECONDS_PER_DAY + std::int64_t{record.hours} * 3600 + std::int64_t{record.minutes} * 60 + record.seconds;
  return {seconds, record.nanoseconds};
}

}  // namespace scd
