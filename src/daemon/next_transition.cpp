#include "daemon/next_transition.hpp"

#include "calendar/day_of_month.hpp"
#include "runtime/checked_arithmetic.hpp"
#include "runtime/civil_time.hpp"

namespace scd {

namespace {
constexpr std::int32_t last_four_digit_year = 9999;

// One transition's instant as a day and a second of that day.
struct Instant {
  DayNumber day;
  std::int32_t second_of_day;  // 0 .. 86'399
};

// The transition in a year. Its time is counted from midnight of the rule's
// day, so a time outside 0 .. 86'399 carries into the days before or after,
// and a day outside the month counts from the 1st of the month.
Instant instant_in(std::int32_t year, const TransitionDate& date) {
  const std::int16_t day = day_of_month(static_cast<std::int16_t>(year), static_cast<std::int16_t>(date.month),
                                        date.week, date.day);
  const DaysAndSeconds carried = split_days(date.time);
  const DayNumber first_day = day_number(year, date.month, day);
  return {static_cast<DayNumber>(static_cast<std::int64_t>(first_day) + carried.days), carried.second_of_day};
}

// This year's instant, or next year's when this year's has passed; an instant
// equal to the current second counts as passed.
Instant next_instant(std::int32_t year, const TransitionDate& date, DayNumber today, std::uint32_t now_seconds) {
  const Instant this_year = instant_in(year, date);
  const bool passed = this_year.day < today ||
                      (this_year.day == today && now_seconds >= static_cast<std::uint32_t>(this_year.second_of_day));
  if (!passed) return this_year;
  if (year >= last_four_digit_year) raise_overflow_condition("the year after 9999");
  return instant_in(year + 1, date);
}

// ((day - today) * 86'400 + time) - now, each step checked.
std::int32_t seconds_until(const Instant& next, DayNumber today, std::uint32_t now_seconds) {
  const char* what = "the seconds until the next transition";
  std::int32_t wait =
      checked_sub(checked_narrow<std::int32_t>(next.day, what), checked_narrow<std::int32_t>(today, what), what);
  wait = checked_mul(wait, std::int32_t{seconds_per_day}, what);
  wait = checked_add(wait, next.second_of_day, what);
  return checked_sub(wait, static_cast<std::int32_t>(now_seconds), what);
}
}  // namespace

NextTransition next_transition(const TimeZoneRule& rule, const LocalTimestamp& now_stamp) {
  const DayNumber today = day_number(now_stamp);

  // The second of the day, rounded to the nearest: from 23:59:59.500 on it is
  // 86'400, on the same today.
  std::uint32_t now_seconds =
      (static_cast<std::uint32_t>(now_stamp.hour) * 60 + static_cast<std::uint32_t>(now_stamp.minute)) * 60 +
      static_cast<std::uint32_t>(now_stamp.second);
  if (now_stamp.millisecond >= 500) now_seconds += 1;

  const Instant start = next_instant(now_stamp.year, transition_date(rule, Transition::start), today, now_seconds);
  const Instant end = next_instant(now_stamp.year, transition_date(rule, Transition::end), today, now_seconds);

  // Only the days are compared: on the same day, the end comes first.
  const bool start_next = end.day > start.day;
  const Instant& next = start_next ? start : end;
  return {start_next ? Transition::start : Transition::end, seconds_until(next, today, now_seconds),
          timestamp_at(next.day, next.second_of_day)};
}

}  // namespace scd
