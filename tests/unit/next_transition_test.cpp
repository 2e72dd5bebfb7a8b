#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/time_span.hpp"
#include "platform/simulated/simulated_platform.hpp"
#include "test_support.hpp"
#include "transition/next_transition.hpp"
#include "tzrule/rule_reading.hpp"

namespace scd {
namespace {

using test::at;
using test::rule_of;
using test::text_of;

constexpr std::int32_t DAY = 86'400;
const char* const defaults = "";
const char* const southern = "AAA0BBB,10,1,0,7200,3,-1,0,10800,3600";  // start in October, end in March

// A transition has passed only when its instant is at or before the reading,
// fraction of a second included; the wait is rounded up to whole seconds.
TEST(NextTransition, ChoosesTheNextTransitionAndTheSecondsUntilIt) {
  struct Case {
    const char* what;
    const char* rule;
    WallTime now;
    Transition transition;
    std::int64_t wait;
    const char* at;  // the transition's instant
  };
  const Case cases[] = {
      {"typical January", defaults, at(1996, 1, 15, 9, 30, 0, 250), Transition::start, 7'140'600,
       "1996-04-07 01:00:00.000"},
      {"a fraction of a second rounds the wait up", defaults, at(1996, 1, 15, 12, 0, 59, 499), Transition::start,
       83 * DAY + 3600 - 43'259, "1996-04-07 01:00:00.000"},
      {"00:59:59.000 before a 01:00 start", defaults, at(1996, 4, 7, 0, 59, 59, 0), Transition::start, 1,
       "1996-04-07 01:00:00.000"},
      {"00:59:59.499", defaults, at(1996, 4, 7, 0, 59, 59, 499), Transition::start, 1, "1996-04-07 01:00:00.000"},
      {"00:59:59.500", defaults, at(1996, 4, 7, 0, 59, 59, 500), Transition::start, 1, "1996-04-07 01:00:00.000"},
      {"00:59:59.600", defaults, at(1996, 4, 7, 0, 59, 59, 600), Transition::start, 1, "1996-04-07 01:00:00.000"},
      {"00:59:59.999", defaults, at(1996, 4, 7, 0, 59, 59, 999), Transition::start, 1, "1996-04-07 01:00:00.000"},
      {"00:59:58.600: two seconds, rounded up", defaults, at(1996, 4, 7, 0, 59, 58, 600), Transition::start, 2,
       "1996-04-07 01:00:00.000"},
      {"exactly on the start: passed, the end comes next", defaults, at(1996, 4, 7, 1, 0, 0, 0), Transition::end,
       203 * DAY + 3600, "1996-10-27 02:00:00.000"},
      {"July: the end of this year", defaults, at(1996, 7, 1, 12, 0, 0, 0), Transition::end, 118 * DAY + 7200 - 43'200,
       "1996-10-27 02:00:00.000"},
      {"exactly on the end: passed, next year's start", defaults, at(1996, 10, 27, 2, 0, 0, 0), Transition::start,
       161 * DAY + 3600 - 7200, "1997-04-06 01:00:00.000"},
      {"November: next year's start, its own day", defaults, at(1996, 11, 1, 0, 0, 0, 0), Transition::start,
       156 * DAY + 3600, "1997-04-06 01:00:00.000"},
      {"start later than end, January: this year's end", southern, at(1996, 1, 15, 0, 0, 0, 0), Transition::end,
       76 * DAY + 10'800, "1996-03-31 03:00:00.000"},
      {"start later than end, June: this year's start", southern, at(1996, 6, 1, 0, 0, 0, 0), Transition::start,
       127 * DAY + 7200, "1996-10-06 02:00:00.000"},
      {"start later than end, November: next year's end", southern, at(1996, 11, 1, 0, 0, 0, 0), Transition::end,
       149 * DAY + 10'800, "1997-03-30 03:00:00.000"},
      {"from 23:59:59.500 the next day's 01:00 is 3601 s ahead, rounded up", defaults, at(1996, 4, 6, 23, 59, 59, 500),
       Transition::start, 3601, "1996-04-07 01:00:00.000"},
      {"a transition at the next midnight, from 23:59:59.500, lies ahead", "AAA0BBB,4,0,7,0",
       at(1996, 4, 6, 23, 59, 59, 500), Transition::start, 1, "1996-04-07 00:00:00.000"},
      {"the same in the POSIX form", "AAA0BBB,M4.1.0/0,M10.5.0", at(1996, 4, 6, 23, 59, 59, 500), Transition::start, 1,
       "1996-04-07 00:00:00.000"},
      {"a POSIX time carried to the next day", "AAA0BBB,M4.1.6/24,M10.5.0", at(1996, 4, 6, 23, 59, 59, 500),
       Transition::start, 1, "1996-04-07 00:00:00.000"},
      {"a transition in the reading's own second has passed", "AAA0BBB,4,0,6,86399", at(1996, 4, 6, 23, 59, 59, 500),
       Transition::end, 203 * DAY + 7201, "1996-10-27 02:00:00.000"},
      {"START_TIME 9045 is 02:30:45", "AAA0BBB,4,1,0,9045", at(1996, 1, 15, 0, 0, 0, 0), Transition::start,
       83 * DAY + 9045, "1996-04-07 02:30:45.000"},
      {"START_TIME 86399 is 23:59:59", "AAA0BBB,4,1,0,86399", at(1996, 1, 15, 0, 0, 0, 0), Transition::start,
       83 * DAY + 86'399, "1996-04-07 23:59:59.000"},
      {"a fifth Sunday past April counts into May", "AAA0BBB,4,5,0,3600", at(1996, 1, 15, 0, 0, 0, 0),
       Transition::start, 111 * DAY + 3600, "1996-05-05 01:00:00.000"},
      {"day 31 of a 30-day month is the 1st of the next", "AAA0BBB,4,0,31,3600", at(1996, 1, 15, 0, 0, 0, 0),
       Transition::start, 107 * DAY + 3600, "1996-05-01 01:00:00.000"},
      {"leap day", "AAA0BBB,2,-1,4,3600,10,-1,0,7200,3600", at(1996, 1, 15, 0, 0, 0, 0), Transition::start,
       45 * DAY + 3600, "1996-02-29 01:00:00.000"},
  };
  for (const Case& c : cases) {
    const TransitionAt next = next_transition(test::schedule_read(c.rule), c.now);
    EXPECT_EQ(next.transition, c.transition) << c.what;
    EXPECT_EQ(seconds_until(c.now, next.instant), c.wait) << c.what;
    EXPECT_EQ(text_of({next.instant, 0}), c.at) << c.what;
  }
}

// Transitions carried across New Year, by a time outside the day or a day
// before the month, are found from any reading: the year before's and the
// year after's instants count as well as this year's.
TEST(NextTransition, TransitionsCarriedAcrossNewYearAreFoundFromAnyReading) {
  struct Case {
    const char* rule;
    WallTime now;
    Transition transition;
    const char* at;
  };
  const Case cases[] = {
      // The last Saturday of December 2039 at 25:00 is 1 January 2040, 01:00.
      {"AAA3BBB,M12.5.6/25,M6.1.0", at(2040, 1, 1, 0, 30, 0, 0), Transition::start, "2040-01-01 01:00:00.000"},
      {"AAA3BBB,M12.5.6/25,M6.1.0", at(2040, 1, 1, 1, 0, 0, 0), Transition::end, "2040-06-03 02:00:00.000"},
      // The first Sunday of January 2028 less 167 h and 100 h: both in December 2027.
      {"AAA3BBB,M1.1.0/-167,M1.1.0/-100", at(2027, 7, 1, 12, 0, 0, 0), Transition::start, "2027-12-26 01:00:00.000"},
      {"AAA3BBB,M1.1.0/-167,M1.1.0/-100", at(2027, 12, 26, 1, 0, 0, 0), Transition::end, "2027-12-28 20:00:00.000"},
      {"AAA3BBB,M1.1.0/-167,M1.1.0/-100", at(2027, 12, 28, 20, 0, 1, 0), Transition::start, "2028-12-31 01:00:00.000"},
      // The ninth-last Sunday of January 1997 is 1 December 1996: passed on
      // 20 December; the ninth-last of January 1998, 30 November 1997, comes
      // after the end of October 1997.
      {"AAA0BBB,1,-9,0,3600", at(1996, 12, 20, 0, 0, 0, 0), Transition::end, "1997-10-26 02:00:00.000"},
      {"AAA0BBB,1,-9,0,3600", at(1996, 11, 20, 0, 0, 0, 0), Transition::start, "1996-12-01 01:00:00.000"},
  };
  for (const Case& c : cases) {
    const TransitionAt next = next_transition(test::schedule_read(c.rule), c.now);
    EXPECT_EQ(next.transition, c.transition) << c.rule << " from " << text_of(c.now);
    EXPECT_STREQ(text_of({next.instant, 0}).c_str(), c.at) << c.rule << " from " << text_of(c.now);
    EXPECT_GT(next.instant, c.now.seconds);
  }
}

// A transition at or before the instant barred is never chosen: after the
// fall-back at 03:00 the clock reads 02:10, and the end of that day is made
// already.
TEST(NextTransition, NothingAtOrBeforeTheBarIsChosen) {
  const TimeZoneRule berlin = rule_of("CET-1CEST,M3.5.0,M10.5.0/3");
  const WallTime repeated_hour = at(2026, 10, 25, 2, 10, 0, 0);
  EXPECT_EQ(next_transition(schedule_of(berlin), repeated_hour).transition, Transition::end);
  const TransitionAt next = next_transition(schedule_of(berlin), repeated_hour, at(2026, 10, 25, 3, 0, 0).seconds);
  EXPECT_EQ(next.transition, Transition::start);
  EXPECT_STREQ(text_of({next.instant, 0}).c_str(), "2027-03-28 02:00:00.000");
}

// The last step bars a second one only within one shift of it (the
// repeated hour after a fall-back, a clock a little behind after a start);
// a clock that reads further before it was set back since, and its next
// transition is made, whatever the record says.
TEST(NextTransition, TheLastStepBarsOnlyWithinOneShiftOfIt) {
  const TimeZoneRule berlin = rule_of("CET-1CEST,M3.5.0,M10.5.0/3");
  const TransitionAt fall_back{Transition::end, at(2026, 10, 25, 3, 0, 0).seconds, -3600};
  const TransitionAt spring{Transition::start, at(2027, 3, 28, 2, 0, 0).seconds, 3600};
  const TransitionAt half_hour{Transition::start, at(2027, 3, 28, 2, 0, 0).seconds, 1800};
  const TransitionAt unknown_shift{Transition::end, at(2026, 10, 25, 3, 0, 0).seconds, 0};
  struct Case {
    const char* what;
    TransitionAt made;
    WallTime now;
    bool set_back;
    const char* next;
  };
  const std::vector<Case> cases = {
      {"back: right after the step, one shift before it", fall_back, at(2026, 10, 25, 2, 0, 0, 0), false,
       "2027-03-28 02:00:00.000"},
      {"back: late in the repeated hour", fall_back, at(2026, 10, 25, 2, 59, 59, 999), false,
       "2027-03-28 02:00:00.000"},
      {"back: after the step", fall_back, at(2026, 12, 1, 12, 0, 0, 0), false, "2027-03-28 02:00:00.000"},
      {"back: just more than one shift before it", fall_back, at(2026, 10, 25, 1, 59, 59, 999), true,
       "2026-10-25 03:00:00.000"},
      {"back: months before it (a dead battery)", fall_back, at(2026, 3, 1, 12, 0, 0, 0), true,
       "2026-03-29 02:00:00.000"},
      {"back: years before it", fall_back, at(2000, 4, 2, 0, 59, 50, 0), true, "2000-10-29 03:00:00.000"},
      {"forward: one shift before it", spring, at(2027, 3, 28, 1, 0, 0, 0), false, "2027-10-31 03:00:00.000"},
      {"forward: set back by half the shift", spring, at(2027, 3, 28, 1, 30, 0, 0), false, "2027-10-31 03:00:00.000"},
      {"forward: right after the step", spring, at(2027, 3, 28, 3, 0, 0, 0), false, "2027-10-31 03:00:00.000"},
      {"forward: just more than one shift before it", spring, at(2027, 3, 28, 0, 59, 59, 999), true,
       "2027-03-28 02:00:00.000"},
      {"forward: months before it", spring, at(2026, 11, 1, 12, 0, 0, 0), true, "2027-03-28 02:00:00.000"},
      {"a shift of half an hour: within it", half_hour, at(2027, 3, 28, 1, 30, 0, 0), false, "2027-10-31 03:00:00.000"},
      {"a shift of half an hour: beyond it", half_hour, at(2027, 3, 28, 1, 29, 59, 0), true, "2027-03-28 02:00:00.000"},
      // A record of the first format keeps no shift: the largest one bounds it.
      {"no shift kept: in the repeated hour", unknown_shift, at(2026, 10, 25, 2, 30, 0, 0), false,
       "2027-03-28 02:00:00.000"},
      {"no shift kept: three days before it", unknown_shift, at(2026, 10, 22, 3, 0, 0, 0), true,
       "2026-10-25 03:00:00.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(set_back_since(c.made, c.now), c.set_back);
    const std::optional<std::int64_t> bar = barred_up_to(c.made, c.now);
    EXPECT_EQ(bar.has_value(), !c.set_back);
    EXPECT_EQ(text_of({next_transition(schedule_of(berlin), c.now, bar).instant, 0}), c.next);
  }
  EXPECT_FALSE(barred_up_to(std::nullopt, at(2027, 3, 28, 1, 30, 0, 0)));
}

// The transitions after the last step made, up to the reading: a start and
// the end after it undo each other.
TEST(NextTransition, MissedStepsAreThoseAfterTheLastMadeUpToTheReading) {
  const TimeZoneRule berlin = rule_of("CET-1CEST,M3.5.0,M10.5.0/3");
  const std::int64_t end_2026 = at(2026, 10, 25, 3, 0, 0).seconds;
  struct Case {
    const char* what;
    std::int64_t made;
    WallTime now;
    std::optional<std::int64_t> last;
    std::int64_t shift;
  };
  const Case cases[] = {
      {"none since the end", end_2026, at(2027, 1, 10, 12, 0, 0, 0), std::nullopt, 0},
      {"the end missed", at(2026, 3, 29, 2, 0, 0).seconds, at(2027, 1, 10, 12, 0, 0, 0), end_2026, -3600},
      {"at its own second", at(2026, 3, 29, 2, 0, 0).seconds, at(2026, 10, 25, 3, 0, 0, 0), end_2026, -3600},
      {"a start and an end", at(2025, 10, 26, 3, 0, 0).seconds, at(2027, 1, 10, 12, 0, 0, 0), end_2026, 0},
      {"ten years of them, then a start", at(2016, 10, 30, 3, 0, 0).seconds, at(2027, 4, 1, 0, 0, 0, 0),
       at(2027, 3, 28, 2, 0, 0).seconds, 3600},
  };
  for (const Case& c : cases) {
    const MissedSteps missed = missed_steps(schedule_of(berlin), c.made, c.now);
    EXPECT_EQ(missed.shift, c.shift) << c.what;
    ASSERT_EQ(missed.last.has_value(), c.last.has_value()) << c.what;
    if (c.last) {
      EXPECT_EQ(missed.last->instant, *c.last) << c.what;
    }
  }
}

// A zone's listed changes come first, each with its own shift; the yearly
// rule counts only after the last of them, and nothing follows without one.
TEST(NextTransition, ListedChangesComeFirstWithTheirOwnShifts) {
  const std::int64_t back = at(2027, 2, 7, 3, 0, 0).seconds;
  const std::int64_t forward = at(2027, 3, 14, 2, 0, 0).seconds;
  const std::int64_t day_ahead = at(2027, 8, 1, 0, 0, 0).seconds;  // across the date line, a day forward
  const std::vector<ListedChange> changes = {{back, -3600}, {forward, 3600}, {day_ahead, 86'400}};
  const TransitionSchedule then_berlin = test::with_listed(rule_of("CET-1CEST,M3.5.0,M10.5.0/3"), changes);
  const TransitionSchedule alone = test::with_listed(rule_of("CET-1CEST,M3.5.0,M10.5.0/3"), changes, false);
  struct Case {
    const char* what;
    WallTime now;
    std::optional<std::int64_t> made;
    Transition transition;
    std::int32_t shift;
    const char* at;
  };
  const Case cases[] = {
      {"before them all: the first, back",
       at(2026, 12, 25, 0, 0, 0),
       {},
       Transition::end,
       -3600,
       "2027-02-07 03:00:00.000"},
      {"the yearly start of March 2027 is not one of them",
       at(2027, 3, 15, 0, 0, 0),
       {},
       Transition::start,
       86'400,
       "2027-08-01 00:00:00.000"},
      {"in the hour repeated after the first, made already", at(2027, 2, 7, 2, 30, 0), back, Transition::start, 3600,
       "2027-03-14 02:00:00.000"},
      {"after the last: the yearly rule's first after it",
       at(2027, 8, 2, 0, 0, 0),
       {},
       Transition::end,
       -3600,
       "2027-10-31 03:00:00.000"},
  };
  for (const Case& c : cases) {
    const TransitionAt next = next_transition(then_berlin, c.now, c.made);
    EXPECT_EQ(next.transition, c.transition) << c.what;
    EXPECT_EQ(next.shift, c.shift) << c.what;
    EXPECT_STREQ(text_of({next.instant, 0}).c_str(), c.at) << c.what;
  }
  EXPECT_EQ(next_transition(alone, at(2027, 3, 15, 0, 0, 0)).instant, day_ahead);
  EXPECT_FALSE(next_transition_if_any(alone, at(2027, 8, 1, 0, 0, 0))) << "nothing to do";
  const auto end = test::end_of([&] { next_transition(alone, at(2027, 8, 1, 0, 0, 0)); });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->exit_status(), 2) << "a rule the cycle cannot serve, not an overflow";
  EXPECT_STREQ(end->message(),
               "the zone lists no change after 2027-08-01 00:00:00 and has no yearly rule: nothing left to do");

  // Missed: the back and forward steps undo each other; the day does not.
  const MissedSteps missed = missed_steps(alone, at(2027, 1, 1, 0, 0, 0).seconds, at(2027, 9, 1, 0, 0, 0));
  EXPECT_EQ(missed.shift, 86'400);
  ASSERT_TRUE(missed.last);
  EXPECT_EQ(missed.last->instant, day_ahead);
  EXPECT_EQ(missed_steps(then_berlin, back, at(2027, 12, 1, 0, 0, 0)).shift, 3600 + 86'400 - 3600);
}

// The rule's own transition at an instant, as a record under way is checked
// against: a listed change's, the yearly rule's (only after the changes), or
// none.
TEST(NextTransition, TheTransitionAtAnInstantIsTheRulesOwn) {
  const std::int64_t forward = at(2027, 3, 14, 2, 0, 0).seconds;
  const TransitionSchedule zone = test::with_listed(rule_of("CET-1CEST,M3.5.0,M10.5.0/3"), {{forward, 1800}});
  const std::int64_t october = at(2027, 10, 31, 3, 0, 0).seconds;
  struct Case {
    const char* what;
    std::int64_t instant;
    std::optional<TransitionAt> own;
  };
  const Case cases[] = {
      {"a listed change, its own shift", forward, TransitionAt{Transition::start, forward, 1800}},
      {"the yearly end after it", october, TransitionAt{Transition::end, october, -3600}},
      {"a second before it", october - 1, std::nullopt},
      {"a second after it", october + 1, std::nullopt},
      {"the yearly start before the change", at(2026, 3, 29, 2, 0, 0).seconds, std::nullopt},
      {"the yearly start of 2028", at(2028, 3, 26, 2, 0, 0).seconds,
       TransitionAt{Transition::start, at(2028, 3, 26, 2, 0, 0).seconds, 3600}},
  };
  for (const Case& c : cases) EXPECT_EQ(transition_at_instant(zone, c.instant), c.own) << c.what;
}

TEST(NextTransition, AYearPast9999RaisesAnOverflow) {
  EXPECT_FALSE(test::end_of([] { next_transition(test::schedule_read(defaults), at(9999, 1, 15, 0, 0, 0, 0)); }));
  auto end = test::end_of([] { next_transition(test::schedule_read(defaults), at(9999, 11, 1, 0, 0, 0, 0)); });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->exit_status(), 12);
  // A transition of 9999 carried into the year 10000 by its time: the last
  // Friday of December 9999 is the 31st.
  end = test::end_of(
      [] { next_transition(test::schedule_read("AAA3BBB,M6.1.0,M12.5.5/25"), at(9999, 12, 20, 0, 0, 0, 0)); });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->exit_status(), 12);
}

}  // namespace
}  // namespace scd
