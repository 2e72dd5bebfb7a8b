#include "daemon/next_transition.hpp"

#include "calendar/civil.hpp"
#include "calendar/day_of_month.hpp"
#include "runtime/checked_arithmetic.hpp"

namespace scd {

namespace {
constexpr std::int32_t SECONDS_IN_DAY = 86'400;
constexpr std::int32_t LAST_FOUR_DIGIT_YEAR = 9999;

struct TransitionRule {
  std::uint16_t month;
  std::int8_t week;
  std::int8_t day;
  std::int32_t time;
};

// One transition's instant as a day and a second of that day.
struct Instant {
  DAY_NUMBER day;
  std::int32_t second_of_day;  // 0 .. 86'399
};

// The transition in a year. Its time is counted from midnight of the rule's
// day, so a time outside 0 .. 86'399 carries into the days before or after,
// and a day outside the month counts from the 1st of the month.
Instant instant_in(std::int32_t year, const TransitionRule& rule) {
  const std::int16_t day_of_month = DAY_OF_MONTH(static_cast<std::int16_t>(year), static_cast<std::int16_t>(rule.month),
                                                 rule.week, rule.day);
  const DaysAndSeconds carried = split_days(rule.time);
  const DAY_NUMBER day = day_number(year, rule.month, day_of_month);
  return {static_cast<DAY_NUMBER>(static_cast<std::int64_t>(day) + carried.days), carried.second_of_day};
}

// This year's instant, or next year's when this year's has passed; an instant
// equal to the current second counts as passed.
Instant next_instant(std::int32_t year, const TransitionRule& rule, DAY_NUMBER today, std::uint32_t now_seconds) {
  const Instant this_year = instant_in(year, rule);
  const bool passed = this_year.day < today ||
                      (this_year.day == today && now_seconds >= static_cast<std::uint32_t>(this_year.second_of_day));
  if (!passed) return this_year;
  if (year >= LAST_FOUR_DIGIT_YEAR) raise_overflow_condition("the year after 9999");
  return instant_in(year + 1, rule);
}

// ((day - today) * 86'400 + time) - now, each step checked.
std::int32_t wait_seconds(const Instant& next, DAY_NUMBER today, std::uint32_t now_seconds) {
  const char* what = "the seconds until the next transition";
  std::int32_t wait = checked_sub(checked_narrow<std::int32_t>(next.day, what), checked_narrow<std::int32_t>(today, what), what);
  wait = checked_mul(wait, SECONDS_IN_DAY, what);
  wait = checked_add(wait, next.second_of_day, what);
  return checked_sub(wait, static_cast<std::int32_t>(now_seconds), what);
}
}  // namespace

NextTransition NEXT_TRANSITION(const TIME_ZONE_RULE& rule, const LOCAL_TIMESTAMP& NOW_STAMP) {
  const DAY_NUMBER TODAY = day_number(NOW_STAMP);

  // The second of the day, rounded to the nearest: from 23:59:59.500 on it is
  // 86'400, on the same TODAY.
  std::uint32_t NOW_SECONDS = (static_cast<std::uint32_t>(NOW_STAMP.hour) * 60 + static_cast<std::uint32_t>(NOW_STAMP.minute)) * 60 +
                              static_cast<std::uint32_t>(NOW_STAMP.second);
  if (NOW_STAMP.millisecond >= 500) NOW_SECONDS += 1;

  const Instant START = next_instant(NOW_STAMP.year, {rule.START_MONTH, rule.START_WEEK, rule.START_DAY, rule.START_TIME},
                                     TODAY, NOW_SECONDS);
  const Instant END =
      next_instant(NOW_STAMP.year, {rule.END_MONTH, rule.END_WEEK, rule.END_DAY, rule.END_TIME}, TODAY, NOW_SECONDS);

  // Only the days are compared: on the same day, the end comes first.
  const bool start_next = END.day > START.day;
  const Instant& next = start_next ? START : END;
  return {start_next ? Transition::start : Transition::end, wait_seconds(next, TODAY, NOW_SECONDS),
          timestamp_at(next.day, next.second_of_day)};
}

}  // namespace scd
