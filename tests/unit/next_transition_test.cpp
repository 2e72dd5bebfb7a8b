#include <gtest/gtest.h>

#include <string>

#include "daemon/next_transition.hpp"
#include "platform/simulated_platform.hpp"
#include "test_support.hpp"
#include "tzrule/parse_time_zone.hpp"

namespace scd {
namespace {

using test::rule_of;
using test::stamp;

constexpr std::int32_t DAY = 86'400;
const char* const defaults = "";
const char* const southern = "AAA0BBB,10,1,0,7200,3,-1,0,10800,3600";  // start in October, end in March

TEST(NextTransition, ChoosesTheNextTransitionAndTheSecondsUntilIt) {
  struct Case {
    const char* what;
    const char* rule;
    LocalTimestamp now;
    Transition transition;
    std::int32_t wait;
    const char* at;  // the transition's instant
  };
  const Case cases[] = {
      {"typical January", defaults, stamp(1996, 1, 15, 9, 30, 0, 250), Transition::start, 7'140'600,
       "1996-04-07 01:00:00.000"},
      {"milliseconds 499 keep the second", defaults, stamp(1996, 1, 15, 12, 0, 59, 499), Transition::start,
       83 * DAY + 3600 - 43'259, "1996-04-07 01:00:00.000"},
      {"milliseconds 500 round up", defaults, stamp(1996, 1, 15, 12, 0, 59, 500), Transition::start,
       83 * DAY + 3600 - 43'260, "1996-04-07 01:00:00.000"},
      {"start day, 00:59:59.400: the start is one second ahead", defaults, stamp(1996, 4, 7, 0, 59, 59, 400),
       Transition::start, 1, "1996-04-07 01:00:00.000"},
      {"start day, 00:59:59.600 rounds to the start: passed, the end comes next", defaults,
       stamp(1996, 4, 7, 0, 59, 59, 600), Transition::end, 203 * DAY + 3600, "1996-10-27 02:00:00.000"},
      {"July: the end of this year", defaults, stamp(1996, 7, 1, 12, 0, 0, 0), Transition::end,
       118 * DAY + 7200 - 43'200, "1996-10-27 02:00:00.000"},
      {"at the end's own second the end has passed: next year's start", defaults, stamp(1996, 10, 27, 2, 0, 0, 0),
       Transition::start, 161 * DAY + 3600 - 7200, "1997-04-06 01:00:00.000"},
      {"November: next year's start, its own day", defaults, stamp(1996, 11, 1, 0, 0, 0, 0), Transition::start,
       156 * DAY + 3600, "1997-04-06 01:00:00.000"},
      {"start later than end, January: this year's end", southern, stamp(1996, 1, 15, 0, 0, 0, 0), Transition::end,
       76 * DAY + 10'800, "1996-03-31 03:00:00.000"},
      {"start later than end, June: this year's start", southern, stamp(1996, 6, 1, 0, 0, 0, 0), Transition::start,
       127 * DAY + 7200, "1996-10-06 02:00:00.000"},
      {"start later than end, November: next year's end", southern, stamp(1996, 11, 1, 0, 0, 0, 0), Transition::end,
       149 * DAY + 10'800, "1997-03-30 03:00:00.000"},
      {"start and end on the same day: the end", "AAA0BBB,4,0,7,3600,4,0,7,7200,3600", stamp(1996, 1, 15, 0, 0, 0, 0),
       Transition::end, 83 * DAY + 7200, "1996-04-07 02:00:00.000"},
      {"from 23:59:59.500 the second of the day is 86400", defaults, stamp(1996, 4, 6, 23, 59, 59, 500),
       Transition::start, DAY + 3600 - DAY, "1996-04-07 01:00:00.000"},
      {"a transition at midnight of the next day, from 23:59:59.500", "AAA0BBB,4,0,7,0",
       stamp(1996, 4, 6, 23, 59, 59, 500), Transition::start, 0, "1996-04-07 00:00:00.000"},
      {"from 23:59:59.500 a transition later today counts as passed", "AAA0BBB,4,0,6,86399",
       stamp(1996, 4, 6, 23, 59, 59, 500), Transition::end, 204 * DAY + 7200 - DAY, "1996-10-27 02:00:00.000"},
      {"START_TIME 9045 is 02:30:45", "AAA0BBB,4,1,0,9045", stamp(1996, 1, 15, 0, 0, 0, 0), Transition::start,
       83 * DAY + 9045, "1996-04-07 02:30:45.000"},
      {"START_TIME 86399 is 23:59:59", "AAA0BBB,4,1,0,86399", stamp(1996, 1, 15, 0, 0, 0, 0), Transition::start,
       83 * DAY + 86'399, "1996-04-07 23:59:59.000"},
      {"a fifth Sunday past April counts into May", "AAA0BBB,4,5,0,3600", stamp(1996, 1, 15, 0, 0, 0, 0),
       Transition::start, 111 * DAY + 3600, "1996-05-05 01:00:00.000"},
      {"day 31 of a 30-day month is the 1st of the next", "AAA0BBB,4,0,31,3600", stamp(1996, 1, 15, 0, 0, 0, 0),
       Transition::start, 107 * DAY + 3600, "1996-05-01 01:00:00.000"},
      {"leap day", "AAA0BBB,2,-1,4,3600,10,-1,0,7200,3600", stamp(1996, 1, 15, 0, 0, 0, 0), Transition::start,
       45 * DAY + 3600, "1996-02-29 01:00:00.000"},
  };
  for (const Case& c : cases) {
    const NextTransition next = next_transition(rule_of(c.rule), c.now);
    EXPECT_EQ(next.transition, c.transition) << c.what;
    EXPECT_EQ(next.wait_seconds, c.wait) << c.what;
    EXPECT_STREQ(timestamp_text(next.stamp).data(), c.at) << c.what;
  }
}

TEST(NextTransition, RuleDaysBeforeTheYearCanLeaveTheNextTransitionInThePast) {
  // The ninth-last Sunday of January lies in December of the year before, so
  // next year's start can fall before today: the wait comes out negative.
  const NextTransition next = next_transition(rule_of("AAA0BBB,1,-9,0,3600"), stamp(1996, 12, 20, 0, 0, 0, 0));
  EXPECT_EQ(next.transition, Transition::start);
  EXPECT_STREQ(timestamp_text(next.stamp).data(), "1996-12-01 01:00:00.000");
  EXPECT_EQ(next.wait_seconds, -19 * DAY + 3600);
}

TEST(NextTransition, AYearPast9999RaisesTheOverflowCondition) {
  EXPECT_FALSE(test::end_of([] { next_transition(rule_of(defaults), stamp(9999, 1, 15, 0, 0, 0, 0)); }));
  auto end = test::end_of([] { next_transition(rule_of(defaults), stamp(9999, 11, 1, 0, 0, 0, 0)); });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->exit_status(), 12);
}

}  // namespace
}  // namespace scd
