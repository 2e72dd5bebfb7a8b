/*
 * Finds the nearest transition after a clock reading, or the latest one at or before it. Both
 * searches turn the reading into whole local seconds, compute the start and end instants of a few
 * years around it and keep the best candidate, so the instants may come in any order. No state is
 * kept between calls.
 */
#include "daemon/next_transition.hpp"

#include <algorithm>

#include "calendar/transition_instant.hpp"
#include "runtime/checked_arithmetic.hpp"
#include "runtime/civil_time.hpp"

namespace scd {

namespace {
constexpr std::int32_t first_year = 1;
constexpr std::int32_t last_four_digit_year = 9999;
constexpr Transition both[] = {Transition::end, Transition::start};  // on a tie the end comes first

// The reading rounded to the nearest second, as seconds of the local clock.
std::int64_t rounded_seconds(const LocalTimestamp& now_stamp) {
  const std::int64_t day = days_from_civil(now_stamp.year, now_stamp.month, now_stamp.day);
  const std::int64_t second_of_day = (std::int64_t{now_stamp.hour} * 60 + now_stamp.minute) * 60 + now_stamp.second;
  // The carry needs no calendar work: 86'399 + 1 gives 86'400, second 0 of the next day, so
  // year_of may already see the next year.
  return day * seconds_per_day + second_of_day + (now_stamp.millisecond >= 500 ? 1 : 0);
}

std::int32_t year_of(std::int64_t seconds) { return static_cast<std::int32_t>(civil_from_days(split_days(seconds).days).year); }

TransitionAt at(const TimeZoneRule& rule, Transition which, std::int32_t year) {
  return {which, transition_instant(year, transition_date(rule, which))};
}
}  // namespace

NextTransition next_transition(const TimeZoneRule& rule, const LocalTimestamp& now_stamp, std::optional<std::int64_t> made) {
  const std::int64_t now = rounded_seconds(now_stamp);
  // After the clock is set back, `made` can lie ahead of `now`; the later of the two bounds the
  // search.
  const std::int64_t after = std::max(now, made.value_or(now));
  const std::int32_t base_year = year_of(after);

  std::optional<TransitionAt> next;
  for (std::int32_t year = std::max(base_year - 1, first_year); year <= base_year + 2; ++year) {
    if (year > last_four_digit_year) {
      // A candidate from an earlier year suffices; without one the search cannot go on.
      if (next) break;
      raise_overflow_condition("the year after 9999");
    }
    for (const Transition which : both) {
      const TransitionAt candidate = at(rule, which, year);
      // The strict < keeps the first of two equal instants, so the order of `both` settles a tie.
      if (candidate.instant > after && (!next || candidate.instant < next->instant)) next = candidate;
    }
  }
  if (!next) raise_overflow_condition("the next transition, which lies beyond the years looked at");
  const char* what = "the seconds until the next transition";
  // Counted from `now`, not `after`: with `made` 1'000 s ahead and the transition 5'000 s beyond
  // that, the wait is 6'000 s.
  const auto wait = checked_narrow<std::int32_t>(next->instant - now, what);
  return {next->transition, wait, timestamp_of({next->instant, 0}), next->instant};
}

TransitionAt last_transition(const TimeZoneRule& rule, const LocalTimestamp& now_stamp) {
  const std::int64_t now = rounded_seconds(now_stamp);
  const std::int32_t base_year = year_of(now);
  std::optional<TransitionAt> last;
  for (std::int32_t year = std::min(base_year + 1, last_four_digit_year); year >= std::max(base_year - 2, first_year); --year) {
    for (const Transition which : both) {
      const TransitionAt candidate = at(rule, which, year);
      // An instant equal to `now` belongs here, as next_transition excludes it; on a tie the end
      // is kept.
      if (candidate.instant <= now && (!last || candidate.instant > last->instant)) last = candidate;
    }
  }
  if (!last) raise_overflow_condition("the transition before year 1");
  return *last;
}

}  // namespace scd
