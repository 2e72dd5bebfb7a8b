/*
 * Asks the transition search for the next clock change under rules with at least one time below 0
 * or from 24 hours up. Each row's rule text is read into a schedule, and the search gets it
 * together with a local clock reading. The row then fixes which transition comes next, how far off
 * it is and the local date and time it falls on.
 */
#include <gtest/gtest.h>

#include "calendar/time_span.hpp"
#include "platform/simulated/simulated_platform.hpp"
#include "test_support.hpp"
#include "transition/next_transition.hpp"
#include "tzrule/rule_reading.hpp"

namespace scd {
namespace {

constexpr std::int32_t DAY = 86'400;
const char* const gaza = "EET-2EEST,M3.4.4/50,M10.4.4/50";       // Saturday 02:00 after the 4th Thursday
// Only the start is carried back here: the end, written /0, stays at midnight of the last Sunday
// itself, 31 October in 2027.
const char* const nuuk = "<-02>2<-01>,M3.5.0/-1,M10.5.0/0";      // Saturday 23:00 before the last Sunday
const char* const santiago = "<-04>4<-03>,M9.1.6/24,M4.1.6/24";  // Sunday 00:00 after the 1st Saturday

using test::text_of;
WallTime stamp(std::int64_t year, int month, int day, int hour, int minute, int second) {
  return test::at(year, month, day, hour, minute, second);
}

// A time outside 0 .. 86'399 is counted from midnight of the rule's day and
// carried into the days before or after; the tests and the choice then use
// that day and time.
TEST(PosixTransitionTimes, CarryIntoTheDaysAround) {
  struct Case {
    const char* what;
    const char* rule;
    WallTime now;
    Transition transition;
    // Seconds as a plain difference of local readings: 27 March 02:00 to 30 October 02:00 is
    // exactly 217 days, with no hour added or dropped for the shift.
    std::int32_t wait;
    const char* at;
  };
  // The row that crosses the year: the 4th Thursday of December 2028 is the 28th, and 167 hours (6
  // days 23 hours) from its midnight end on 3 January 2029 at 23:00, so a December reading still
  // has the old year's end ahead of it.
  const Case cases[] = {
      {"50 hours after Thursday 25 March", gaza, stamp(2027, 1, 1, 0, 0, 0), Transition::start, 85 * DAY + 7200,
       "2027-03-27 02:00:00.000"},
      {"the rule's day has passed, its instant has not", gaza, stamp(2027, 3, 26, 12, 0, 0), Transition::start,
       14 * 3600, "2027-03-27 02:00:00.000"},
      {"at the carried instant it has passed: the end", gaza, stamp(2027, 3, 27, 2, 0, 0), Transition::end, 217 * DAY,
       "2027-10-30 02:00:00.000"},
      {"an hour before Sunday 28 March", nuuk, stamp(2027, 3, 27, 22, 59, 59), Transition::start, 1,
       "2027-03-27 23:00:00.000"},
      {"on the rule's day, after the instant of the evening before", nuuk, stamp(2027, 3, 28, 0, 30, 0),
       Transition::end, 217 * DAY - 1800, "2027-10-31 00:00:00.000"},
      {"24:00 is the next midnight", santiago, stamp(2027, 6, 1, 0, 0, 0), Transition::start, 96 * DAY,
       "2027-09-05 00:00:00.000"},
      {"the end, carried into next year, comes before next year's start", "AAA0BBB,M2.4.4/-167,M12.4.4/167",
       stamp(2028, 12, 30, 0, 0, 0), Transition::end, 4 * DAY + 23 * 3600, "2029-01-03 23:00:00.000"},
      {"carried back into the month before", "AAA0BBB,M3.1.2/-48,M10.5.0", stamp(2027, 2, 27, 12, 0, 0),
       Transition::start, 12 * 3600, "2027-02-28 00:00:00.000"},
  };
  for (const Case& c : cases) {
    const TransitionAt next = next_transition(test::schedule_read(c.rule), c.now);
    EXPECT_EQ(next.transition, c.transition) << c.what;
    EXPECT_EQ(seconds_until(c.now, next.instant), c.wait) << c.what;
    EXPECT_EQ(text_of({next.instant, 0}), c.at) << c.what;
  }
}

}  // namespace
}  // namespace scd
