// POSIX days of the year, Jn (1 .. 365, never counting 29 February) and n
// (0 .. 365, counting it), against the C library's own reading of the same
// strings (TZ set, tzset, localtime_r): each transition the daemon finds is
// where the C library's daylight flag turns, and it turns nowhere else.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "test_support.hpp"
#include "transition/next_transition.hpp"
#include "tzrule/rule_reading.hpp"

namespace scd {
namespace {

// The UT instants (as time_t) from `from` to `to` at which the C library's
// daylight flag for `tz` turns, found hour by hour and then to the second.
std::vector<std::int64_t> c_library_turns(const char* tz, std::int64_t from, std::int64_t to) {
  const char* saved = std::getenv("TZ");
  const std::string kept = saved == nullptr ? "" : saved;
  setenv("TZ", tz, 1);
  tzset();
  const auto is_dst = [](std::int64_t ut) {
    const std::time_t t = static_cast<std::time_t>(ut);
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_isdst > 0;
  };
  std::vector<std::int64_t> turns;
  bool before = is_dst(from);
  for (std::int64_t hour = from + 3600; hour <= to; hour += 3600) {
    const bool now = is_dst(hour);
    if (now == before) continue;
    std::int64_t low = hour - 3600;  // the flag of `before` here, of `now` at `hour`
    std::int64_t high = hour;
    while (high - low > 1) {
      const std::int64_t middle = low + (high - low) / 2;
      (is_dst(middle) == before ? low : high) = middle;
    }
    turns.push_back(high);
    before = now;
  }
  if (saved == nullptr) {
    unsetenv("TZ");
  } else {
    setenv("TZ", kept.c_str(), 1);
  }
  tzset();
  return turns;
}

TEST(PosixDayOfYear, TransitionsAreWhereTheCLibraryTurnsItsDaylightFlag) {
  const char* const rules[] = {
      "CET-1CEST,J60,J300/3",                // 1 March and 27 October in every year
      "CET-1CEST,59,300",                    // 29 February in a leap year, else 1 March
      "EST5EDT,0/3,364",                     // 1 January; 30 December in a leap year, else 31 December
      "<+0330>-3:30<+0430>,J79/24,J263/24",  // Iran's rule until 2022: 21 March and 21 September at 24:00
      "AAA3BBB,J1/4,J365/20",                // the first and the last day of every year
      "WGT3WGST,58/-2,M10.5.0/-1",           // a day of the year beside a weekday rule
      "NZST-12NZDT,J274,95",                 // the southern order: daylight time over New Year
  };
  const WallTime from = test::at(2023, 1, 1, 0, 0, 0);
  const std::int64_t until = test::at(2033, 1, 1, 0, 0, 0).seconds;
  for (const char* text : rules) {
    const TimeZoneRule rule = test::rule_of(text);
    std::vector<std::int64_t> ours;
    for (WallTime now = from;;) {
      const TransitionAt next = next_transition(schedule_of(rule), now);
      if (next.instant >= until) break;
      // The local instant just before the transition, in the offset before it.
      const std::int32_t offset_before = rule.std_utc_offset + (next.transition == Transition::start ? 0 : rule.shift);
      ours.push_back(next.instant - offset_before);
      now = WallTime{next.instant + std::max(next.shift, 0) + 1, 0};  // past it, on either clock
    }
    const std::int64_t ut_from = from.seconds - rule.std_utc_offset - rule.shift;
    const std::int64_t ut_until = until - rule.std_utc_offset - rule.shift;
    std::vector<std::int64_t> theirs = c_library_turns(text, ut_from, ut_until);
    ASSERT_GE(ours.size(), 19u) << text;
    // The window's edges hold a turn of one and not yet of the other: compare within both.
    std::erase_if(theirs, [&](std::int64_t t) { return t < ours.front() || t > ours.back(); });
    EXPECT_EQ(ours, theirs) << text;
  }
}

}  // namespace
}  // namespace scd
