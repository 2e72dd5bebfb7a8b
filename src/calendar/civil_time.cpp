/*
 * Converts between wall-clock seconds and civil dates by way of a count of days from 1970-01-01,
 * leaving month lengths and leap years to <chrono>. Breaking a time down floors the seconds into a
 * day and a second of that day, then turns the day into a date. Composing is plain addition on top
 * of the first of the month, so days and hours outside their range carry over.
 */
#include "calendar/civil_time.hpp"

#include <chrono>

#include "base/program_end.hpp"

namespace scd {

namespace {
namespace chrono = std::chrono;

constexpr std::int64_t first_year = -32'767;
constexpr std::int64_t last_year = 32'767;

chrono::year year_of(std::int64_t year) {
  // The range is tested on the 64-bit value, before the cast to int could change it.
  if (year < first_year || year > last_year) raise_overflow("a year outside -32767 to 32767");
  return chrono::year{static_cast<int>(year)};
}

chrono::month month_of(int month) { return chrono::month{static_cast<unsigned>(month)}; }

// Floor division and the matching non-negative remainder.
constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  // Division truncates toward zero, so one is taken off when a remainder is left and the signs
  // differ: -3600 / 86'400 gives 0, corrected to -1, and floor_mod then gives 82'800.
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}
constexpr std::int64_t floor_mod(std::int64_t a, std::int64_t b) { return a - floor_div(a, b) * b; }
}  // namespace

DaysAndSeconds split_days(std::int64_t seconds) {
  return {floor_div(seconds, seconds_per_day), static_cast<std::int32_t>(floor_mod(seconds, seconds_per_day))};
}

int days_in_month(std::int64_t year, int month) {
  return static_cast<int>(
      static_cast<unsigned>(chrono::year_month_day_last{year_of(year) / month_of(month) / chrono::last}.day()));
}

int weekday_of(std::int64_t count) {
  const std::int64_t weekday = count % 7;
  return static_cast<int>(weekday < 0 ? weekday + 7 : weekday);
}

int weekday_of_days(std::int64_t days) {
  constexpr std::int64_t thursday = 4;
  return weekday_of(days + thursday);
}

std::int64_t days_from_civil(std::int64_t year, int month, std::int64_t day) {
  const chrono::sys_days first{year_of(year) / month_of(month) / 1};
  // Only the 1st has to be a real date; 35 April is 1 April plus 34 days.
  return first.time_since_epoch().count() + day - 1;
}

// The first and last days of the years of std::chrono::year.
constexpr std::int64_t first_day =
    chrono::sys_days{chrono::year{first_year} / chrono::January / 1}.time_since_epoch().count();
constexpr std::int64_t last_day =
    chrono::sys_days{chrono::year{last_year} / chrono::December / 31}.time_since_epoch().count();

CivilDate civil_from_days(std::int64_t days) {
  // Tested before chrono sees the count, whose year type could not hold the result.
  if (days < first_day || days > last_day) {
    raise_overflow("a date outside the years -32767 to 32767");
  }
  const chrono::year_month_day date{chrono::sys_days{chrono::days{days}}};
  return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day()))};
}

CivilTime civil_time_of(WallTime time) {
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

WallTime wall_time_of(const CivilTime& time) {
  const std::int64_t days = days_from_civil(time.year, time.month, time.day);
  // Hours and minutes are widened first, so the products are formed in 64 bits.
  const std::int64_t seconds =
      days * seconds_per_day + std::int64_t{time.hour} * 3600 + std::int64_t{time.minute} * 60 + time.second;
  return {seconds, time.nanosecond};
}

}  // namespace scd
