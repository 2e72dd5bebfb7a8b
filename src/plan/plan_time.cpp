/*
 * Turns the text of a time into a PlanTime without looking at the clock, and later into a wall
 * time once the clock is known. The reader picks a form by the first character, by a full date and
 * time, and then by length; each form's own reader accepts the whole text or gives nothing. Short
 * dates are filled up to the full form, so one reader checks the calendar for them all.
 */
#include "plan/plan_time.hpp"

#include <string>

#include "base/integer_text.hpp"
#include "calendar/civil_time.hpp"
#include "calendar/local_time_text.hpp"

namespace scd {

namespace {
// raw = "@" ["-"] digit {digit}   seconds of the clock
std::optional<PlanTime> read_raw(std::string_view text) {
  const std::int64_t first_second = days_from_civil(first_clock_year, 1, 1) * seconds_per_day;
  const std::int64_t last_second = days_from_civil(last_clock_year + 1, 1, 1) * seconds_per_day - 1;
  const bool negative = text.size() > 1 && text[1] == '-';
  const std::size_t digits = negative ? 2 : 1;
  // The upper bound also serves negative numbers: year 1 starts at -62'135'596'800, a smaller
  // magnitude than the last second, 253'402'300'799. The exact lower bound is checked after the
  // sign is applied.
  const IntegerText number = read_integer_text(text, digits, last_second);
  // Refuses "@" and "@-", which have no digits, and "@12x", where the digits stop before the end.
  if (number.length == 0 || number.too_large || digits + number.length != text.size()) return std::nullopt;
  const std::int64_t seconds = negative ? -number.value : number.value;
  if (seconds < first_second || seconds > last_second) return std::nullopt;
  return PlanTime{PlanTime::Kind::local, {seconds, 0}, 0};
}

// date = YYYY "-" MM "-" DD   a real date of the years 1 .. 9999, at midnight
std::optional<PlanTime> read_date(std::string_view text) {
  if (text.size() != 10) return std::nullopt;
  const std::optional<WallTime> midnight = read_local_time_text(std::string(text) + " 00:00:00");
  if (!midnight) return std::nullopt;
  return PlanTime{PlanTime::Kind::local, *midnight, 0};
}

// minutes = YYYY "-" MM "-" DD (" " | "T") hh ":" mm   a real date and a time
// of 00:00 .. 23:59, at its second 0
std::optional<PlanTime> read_date_and_minute(std::string_view text) {
  if (text.size() != 16) return std::nullopt;
  const std::optional<WallTime> local = read_local_time_text(std::string(text) + ":00");
  if (!local) return std::nullopt;
  return PlanTime{PlanTime::Kind::local, *local, 0};
}

// clock = hh ":" mm [":" ss]   00:00 .. 23:59:59
std::optional<PlanTime> read_time_of_day(std::string_view text) {
  // The size is tested first, so that text[2] and text[5] exist when they are read.
  if ((text.size() != 5 && text.size() != 8) || text[2] != ':' || (text.size() == 8 && text[5] != ':')) {
    return std::nullopt;
  }
  const auto hour = read_fixed_digits(text, 0, 2);
  const auto minute = read_fixed_digits(text, 3, 2);
  const auto second = text.size() == 8 ? read_fixed_digits(text, 6, 2) : std::optional<int>(0);
  if (!hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
  // 08:30:15 gives 8 * 3600 + 30 * 60 + 15 = 30'615.
  return PlanTime{PlanTime::Kind::time_of_day, {}, *hour * 3600 + *minute * 60 + *second};
}
}  // namespace

std::optional<PlanTime> read_plan_time(std::string_view text) {
  if (text == "now") return PlanTime{};
  if (text.starts_with('@')) return read_raw(text);
  // Tried before the lengths are looked at, so the two shorter date forms only see texts that are
  // not already complete.
  if (const std::optional<WallTime> local = read_local_time_text(text))
    return PlanTime{PlanTime::Kind::local, *local, 0};
  if (text.size() == 10) return read_date(text);
  if (text.size() == 16) return read_date_and_minute(text);
  return read_time_of_day(text);
}

WallTime resolve_plan_time(const PlanTime& time, WallTime clock) {
  switch (time.kind) {
    case PlanTime::Kind::clock: return clock;
    case PlanTime::Kind::local: return time.local;
    case PlanTime::Kind::time_of_day: break;
  }
  // The day is the clock's own, even when the time has passed: 08:30 read at 20:00 gives this
  // morning, not tomorrow. Milliseconds become 0.
  return {split_days(clock.seconds).days * seconds_per_day + time.second_of_day, 0};
}

WallTime start_of_year(std::int32_t year) { return wall_time_of({year, 1, 1, 0, 0, 0, 0}); }

}  // namespace scd
