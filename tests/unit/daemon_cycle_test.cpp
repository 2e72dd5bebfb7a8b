#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "calendar/time_span.hpp"
#include "daemon/daemon_cycle.hpp"
#include "platform/simulated/simulated_platform.hpp"
#include "simulated_machine.hpp"
#include "test_support.hpp"
#include "tzrule/rule_reading.hpp"

namespace scd {
namespace {

using test::rule_of;
using test::text_of;

// What one pass did to the simulated clock.
struct PassRecord {
  std::string now;
  Transition transition;
  std::int64_t wait;  // whole seconds from the reading to the instant, rounded up
  // In milliseconds and in the order made: the sleep first, and the pause last if the pass made a
  // step.
  std::vector<std::int64_t> delays;
  std::string before;  // empty when nothing was set
  std::string after;
};

std::vector<PassRecord> run_passes(const TransitionSchedule& rule, SimulatedPlatform& platform, int passes,
                                   StepMemory& memory) {
  std::vector<PassRecord> records;
  for (int i = 0; i < passes; ++i) {
    platform.clear_records();
    const PassOutcome outcome = run_daemon_pass(rule, platform, memory);
    PassRecord record{text_of(outcome.reading),
                      outcome.next.transition,
                      seconds_until(outcome.reading, outcome.next.instant),
                      platform.delays(),
                      "",
                      ""};
    EXPECT_LE(platform.settings().size(), 1u) << "at most one shift a pass";
    if (!platform.settings().empty()) {
      record.before = text_of(platform.settings()[0].before);
      record.after = text_of(platform.settings()[0].after);
    }
    records.push_back(record);
  }
  return records;
}

std::vector<PassRecord> run_passes(const TimeZoneRule& rule, SimulatedPlatform& platform, int passes) {
  StepMemory memory;
  return run_passes(schedule_of(rule), platform, passes, memory);
}

// One day in milliseconds, the unit of the platform's delays.
constexpr std::int64_t pause = 86'400'000;

TEST(DaemonCycle, TypicalYearWithTheDefaultRule) {
  SimulatedPlatform platform(test::at(1996, 1, 15, 9, 30, 0, 250));
  const auto passes = run_passes(default_time_zone_rule, platform, 3);

  EXPECT_EQ(passes[0].now, "1996-01-15 09:30:00.250");
  EXPECT_EQ(passes[0].transition, Transition::start);
  // 83 days less 8 h 30 min. The reading is a quarter of a second past 09:30:00, so the real
  // distance is 7140599.750 s, and the wait rounds that up.
  EXPECT_EQ(passes[0].wait, 7'140'600);
  // One wait until the clock reads the instant itself, then the pause.
  EXPECT_EQ(passes[0].delays, (std::vector<std::int64_t>{7'140'599'750, pause}));
  EXPECT_EQ(passes[0].before, "1996-04-07 01:00:00.000");
  EXPECT_EQ(passes[0].after, "1996-04-07 02:00:00.000");

  // The end of 1996, back one hour; the pause keeps the repeated hour from
  // triggering it again.
  EXPECT_EQ(passes[1].now, "1996-04-08 02:00:00.000");
  EXPECT_EQ(passes[1].transition, Transition::end);
  EXPECT_EQ(passes[1].before, "1996-10-27 02:00:00.000");
  EXPECT_EQ(passes[1].after, "1996-10-27 01:00:00.000");
  EXPECT_EQ(passes[1].delays.back(), pause);

  EXPECT_EQ(passes[2].now, "1996-10-28 01:00:00.000");
  EXPECT_EQ(passes[2].transition, Transition::start);
  EXPECT_EQ(passes[2].before, "1997-04-06 01:00:00.000");
  EXPECT_EQ(passes[2].after, "1997-04-06 02:00:00.000");
}

// 400 years from a reading with a fraction of a second: every step exactly
// at its instant, none early and none skipped.
TEST(DaemonCycle, YearsOnEndAlternateAndMoveOnlyAtTheRulesInstants) {
  SimulatedPlatform platform(test::at(1996, 1, 15, 9, 30, 0, 250));
  // Two transitions a year over 400 years make 800 passes. Both instants are at 7200 s, 02:00, so
  // a start must leave 03:00 and an end 01:00.
  const auto passes = run_passes(rule_of("AAA0BBB,3,2,0,7200,11,1,0,7200,3600"), platform, 800);
  for (std::size_t i = 0; i < passes.size(); ++i) {
    const PassRecord& pass = passes[i];
    ASSERT_EQ(pass.transition, i % 2 == 0 ? Transition::start : Transition::end) << i;
    // Position 11 is where the time begins, after the ten characters of the date and a space.
    ASSERT_EQ(pass.before.substr(11), "02:00:00.000") << pass.before;
    ASSERT_EQ(pass.after.substr(11), i % 2 == 0 ? "03:00:00.000" : "01:00:00.000") << pass.after;
    // Passes 0 and 1 belong to 1996, 2 and 3 to 1997, and pass 799 to 1996 + 399 = 2395.
    ASSERT_EQ(pass.before.substr(0, 4), std::to_string(1996 + i / 2)) << "one start and one end a year";
    ASSERT_EQ(pass.delays.back(), pause);
  }
  EXPECT_EQ(passes.back().before.substr(0, 4), "2395");
}

TEST(DaemonCycle, StartedInDaylightTimeTheFirstShiftIsTheEnd) {
  SimulatedPlatform platform(test::at(1996, 7, 1, 12, 0, 0));
  const auto passes = run_passes(default_time_zone_rule, platform, 1);
  EXPECT_EQ(passes[0].transition, Transition::end);
  EXPECT_EQ(passes[0].before, "1996-10-27 02:00:00.000");
  EXPECT_EQ(passes[0].after, "1996-10-27 01:00:00.000");
}

TEST(DaemonCycle, ShiftZeroStillSetsTheClockAndPauses) {
  SimulatedPlatform platform(test::at(1996, 1, 15, 0, 0, 0));
  const auto passes = run_passes(rule_of("EST5EDT,4,1,0,3600,10,-1,0,7200,0"), platform, 2);
  for (const PassRecord& pass : passes) {
    // Two empty texts would be equal as well, so this alone doesn't show that the clock was set;
    // the dates checked after the loop do.
    EXPECT_EQ(pass.before, pass.after);
    EXPECT_EQ(pass.delays.back(), pause);
  }
  EXPECT_EQ(passes[0].before, "1996-04-07 01:00:00.000");
  EXPECT_EQ(passes[1].before, "1996-10-27 02:00:00.000");
}

// Transitions carried across New Year: each is made once, in turn, and the
// clock ends each year where it began.
TEST(DaemonCycle, TransitionsAcrossNewYearAreEachMadeOnce) {
  SimulatedPlatform platform(test::at(2027, 7, 1, 12, 0, 0));
  // The first Sunday of January 2028 is the 2nd. 167 hours before its midnight is 26 December 2027
  // at 01:00, and 100 hours before it is 28 December at 20:00. The day's pause fits into the gap
  // between them.
  const auto passes = run_passes(rule_of("AAA3BBB,M1.1.0/-167,M1.1.0/-100"), platform, 4);
  const char* const befores[] = {"2027-12-26 01:00:00.000", "2027-12-28 20:00:00.000", "2028-12-31 01:00:00.000",
                                 "2029-01-02 20:00:00.000"};
  for (std::size_t i = 0; i < passes.size(); ++i) {
    EXPECT_EQ(passes[i].transition, i % 2 == 0 ? Transition::start : Transition::end) << i;
    EXPECT_EQ(passes[i].before, befores[i]) << i;
  }

  SimulatedPlatform january(test::at(2040, 1, 1, 0, 30, 0));
  // The other direction: the last Saturday of December 2039 is the 31st, and 25 hours from its
  // midnight is 1 January 2040 at 01:00. A clock started at 00:30 that day must still find the
  // start that belongs to the old year's rule.
  const auto carried = run_passes(rule_of("AAA3BBB,M12.5.6/25,M6.1.0"), january, 2);
  EXPECT_EQ(carried[0].before, "2040-01-01 01:00:00.000");
  EXPECT_EQ(carried[0].after, "2040-01-01 02:00:00.000");
  EXPECT_EQ(carried[1].transition, Transition::end);
  EXPECT_EQ(carried[1].before, "2040-06-03 02:00:00.000");
}

// Someone else sets the clock during the sleep: the pass makes no step and
// no pause, and the next pass starts afresh from the new reading.
TEST(DaemonCycle, AClockSetDuringTheSleepStartsThePassAfresh) {
  struct Case {
    const char* what;
    WallTime start;
    WallTime set_at;
    WallTime set_to;
    const char* next_before;  // where the next pass steps
  };
  using test::at;
  const Case cases[] = {
      {"set back 20 s: the step still comes when the clock reads 01:00", at(1996, 4, 7, 0, 59, 0),
       at(1996, 4, 7, 0, 59, 30), at(1996, 4, 7, 0, 59, 10), "1996-04-07 01:00:00.000"},
      {"set forward 5 min: the same", at(1996, 4, 7, 0, 50, 0), at(1996, 4, 7, 0, 51, 0), at(1996, 4, 7, 0, 56, 0),
       "1996-04-07 01:00:00.000"},
      {"a dead battery corrected months on: no step at a moment no rule names", at(2000, 4, 2, 0, 59, 50),
       at(2000, 4, 2, 0, 59, 55), at(2027, 7, 15, 12, 0, 0), "2027-10-31 02:00:00.000"},
      {"set into the last half second before the instant: the step is still made, at it", at(1996, 4, 7, 0, 50, 0),
       at(1996, 4, 7, 0, 55, 0), at(1996, 4, 7, 0, 59, 59, 700), "1996-04-07 01:00:00.000"},
  };
  for (const Case& c : cases) {
    SimulatedMachine platform(c.start);
    platform.set_clock_by_other_hand_at(c.set_at, c.set_to);
    const auto passes = run_passes(default_time_zone_rule, platform, 2);
    EXPECT_TRUE(passes[0].before.empty()) << c.what;
    EXPECT_EQ(passes[0].delays.size(), 1u) << c.what << ": the sleep up to the setting, and no pause";
    EXPECT_EQ(passes[1].now, text_of(c.set_to)) << c.what;
    EXPECT_EQ(passes[1].before, c.next_before) << c.what;
  }
}

// After each step the battery-backed clock is set at the next whole second;
// a machine without one, or one that refuses, still has its clock moved.
TEST(DaemonCycle, TheRtcFollowsEveryStepAndItsFailureIsOnlyReported) {
  SimulatedPlatform platform(test::at(1996, 4, 7, 0, 59, 59, 250));
  platform.attach_rtc();
  run_passes(default_time_zone_rule, platform, 1);
  ASSERT_EQ(platform.rtc_writes().size(), 1u);
  // The step lands on 02:00:00.000, and the RTC gets the whole second after it, not the one just
  // reached.
  EXPECT_EQ(text_of(platform.rtc_writes()[0]), "1996-04-07 02:00:01.000");
  ASSERT_EQ(platform.log().size(), 1u);
  EXPECT_EQ(platform.log()[0],
            "<6>step: start of daylight time at 1996-04-07 01:00:00: clock moved forward 3600 s, from 1996-04-07 "
            "01:00:00.000 to 1996-04-07 02:00:00.000; RTC written");

  SimulatedPlatform refusing(test::at(1996, 4, 7, 0, 59, 59, 250));
  refusing.attach_rtc();
  refusing.fail_rtc_writes_with(EIO);
  const auto passes = run_passes(default_time_zone_rule, refusing, 1);
  EXPECT_EQ(passes[0].after, "1996-04-07 02:00:00.000");
  ASSERT_EQ(refusing.log().size(), 1u);
  // The same report as for a good write, but at level 4, a warning, in place of 6, information.
  EXPECT_NE(refusing.log()[0].find("<4>step: "), std::string::npos) << refusing.log()[0];
  EXPECT_NE(refusing.log()[0].find("; RTC not written: Input/output error"), std::string::npos) << refusing.log()[0];
}

TEST(DaemonCycle, ClockFailuresEndWithStatus11) {
  StepMemory memory;
  SimulatedPlatform unreadable(test::at(1996, 1, 15, 0, 0, 0));
  unreadable.fail_reads_with(EIO);
  auto end = test::end_of([&] { run_daemon_pass(schedule_of(default_time_zone_rule), unreadable, memory); });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->exit_status(), 11);
  EXPECT_TRUE(unreadable.delays().empty());
  EXPECT_TRUE(unreadable.settings().empty());

  SimulatedPlatform unsettable(test::at(1996, 1, 15, 0, 0, 0));
  unsettable.fail_sets_with(EPERM);
  end = test::end_of([&] { run_daemon_pass(schedule_of(default_time_zone_rule), unsettable, memory); });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->exit_status(), 11);
  EXPECT_STREQ(end->message(), "cannot set the clock: Operation not permitted");
  EXPECT_EQ(text_of(unsettable.clock()), "1996-04-07 01:00:00.000") << "slept until the transition, set nothing";

  SimulatedPlatform no_wait(test::at(1996, 1, 15, 0, 0, 0));
  no_wait.fail_delays_with(EINVAL);
  end = test::end_of([&] { run_daemon_pass(schedule_of(default_time_zone_rule), no_wait, memory); });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->exit_status(), 11);
  EXPECT_TRUE(no_wait.settings().empty()) << "a failed wait never leads to a step";
}

// A step that carries the clock past 9999-12-31 is made and reported; only
// the next pass, which reads a five-digit year, ends with status 12.
TEST(DaemonCycle, AStepPastTheYear9999IsReportedThenTheNextPassEnds) {
  StepMemory memory;
  SimulatedPlatform platform(test::at(9999, 12, 31, 23, 0, 0));
  const TimeZoneRule rule = rule_of("EST5EDT,12,0,31,84600,6,1,0,7200,3600");
  platform.clear_records();
  const PassOutcome outcome = run_daemon_pass(schedule_of(rule), platform, memory);
  EXPECT_TRUE(outcome.shifted());
  ASSERT_EQ(platform.log().size(), 1u);
  EXPECT_NE(platform.log()[0].find("from 9999-12-31 23:30:00.000 to 10000-01-01 00:30:00.000"), std::string::npos)
      << platform.log()[0];
  const auto end = test::end_of([&] { run_daemon_pass(schedule_of(rule), platform, memory); });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->exit_status(), 12);
}

// A zone's listed changes, each made with its own shift: Ramadan back and
// forward, a move east for good, a day across the date line; then nothing
// more for a zone without a yearly rule.
TEST(DaemonCycle, ListedChangesAreMadeWithTheirOwnShifts) {
  const std::vector<ListedChange> changes = {
      {test::at(2027, 2, 7, 3, 0, 0).seconds, -3600},
      {test::at(2027, 3, 14, 2, 0, 0).seconds, 3600},
      {test::at(2027, 6, 1, 0, 0, 0).seconds, 1800},
      {test::at(2027, 12, 30, 23, 0, 0).seconds, 86'400},
  };
  const TransitionSchedule rule = test::with_listed(rule_of("CET-1CEST,M3.5.0,M10.5.0/3"), changes, false);
  SimulatedPlatform platform(test::at(2027, 1, 1, 0, 0, 0, 250));
  StepMemory memory;
  const auto passes = run_passes(rule, platform, 4, memory);
  const struct {
    const char* before;
    const char* after;
    Transition kind;
  } steps[] = {
      {"2027-02-07 03:00:00.000", "2027-02-07 02:00:00.000", Transition::end},
      {"2027-03-14 02:00:00.000", "2027-03-14 03:00:00.000", Transition::start},
      {"2027-06-01 00:00:00.000", "2027-06-01 00:30:00.000", Transition::start},
      {"2027-12-30 23:00:00.000", "2027-12-31 23:00:00.000", Transition::start},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(passes[i].before, steps[i].before) << i;
    EXPECT_EQ(passes[i].after, steps[i].after) << i;
    EXPECT_EQ(passes[i].transition, steps[i].kind) << i;
  }
  ASSERT_TRUE(memory.last_step());
  EXPECT_EQ(memory.last_step()->instant, changes[3].instant);
  platform.clear_records();
  EXPECT_TRUE(run_daemon_pass(rule, platform, memory).nothing_ahead) << "no change left";
  EXPECT_TRUE(platform.delays().empty()) << "no sleep: the rule in force waits for its zone's file";
}

}  // namespace
}  // namespace scd
