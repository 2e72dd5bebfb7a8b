#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "daemon/daemon_cycle.hpp"
#include "platform/simulated_platform.hpp"
#include "test_support.hpp"
#include "tzrule/parse_time_zone.hpp"

namespace scd {
namespace {

using test::rule_of;

std::string text_of(WallTime time) { return timestamp_text(timestamp_of(time)).data(); }

// What one pass did to the simulated clock.
struct PassRecord {
  std::string now;
  Transition transition;
  std::int32_t wait;
  std::vector<std::int32_t> delays;
  std::string before;  // empty when nothing was set
  std::string after;
};

std::vector<PassRecord> run_passes(const TimeZoneRule& rule, SimulatedPlatform& platform, int passes) {
  std::vector<PassRecord> records;
  for (int i = 0; i < passes; ++i) {
    platform.clear_records();
    const PassOutcome outcome = run_daemon_pass(rule, platform);
    PassRecord record{timestamp_text(outcome.now_stamp).data(), outcome.next.transition, outcome.next.wait_seconds,
                      platform.delays(), "", ""};
    EXPECT_LE(platform.settings().size(), 1u) << "at most one shift a pass";
    if (!platform.settings().empty()) {
      record.before = text_of(platform.settings()[0].before);
      record.after = text_of(platform.settings()[0].after);
    }
    records.push_back(record);
  }
  return records;
}

constexpr std::int32_t chunk = 2'147'483'000;
constexpr std::int32_t pause = 86'400'000;

TEST(DaemonCycle, TypicalYearWithTheDefaultRule) {
  SimulatedPlatform platform(test::at(1996, 1, 15, 9, 30, 0, 250));
  const auto passes = run_passes(default_time_zone_rule, platform, 3);

  EXPECT_EQ(passes[0].now, "1996-01-15 09:30:00.250");
  EXPECT_EQ(passes[0].transition, Transition::start);
  EXPECT_EQ(passes[0].wait, 7'140'600);
  EXPECT_EQ(passes[0].delays, (std::vector<std::int32_t>{chunk, chunk, chunk, 698'151'000, pause}));
  EXPECT_EQ(passes[0].before, "1996-04-07 01:00:00.250");
  EXPECT_EQ(passes[0].after, "1996-04-07 02:00:00.250");

  // The end of 1996, back one hour; the pause keeps the repeated hour from
  // triggering it again.
  EXPECT_EQ(passes[1].now, "1996-04-08 02:00:00.250");
  EXPECT_EQ(passes[1].transition, Transition::end);
  EXPECT_EQ(passes[1].before, "1996-10-27 02:00:00.250");
  EXPECT_EQ(passes[1].after, "1996-10-27 01:00:00.250");
  EXPECT_EQ(passes[1].delays.back(), pause);

  EXPECT_EQ(passes[2].now, "1996-10-28 01:00:00.250");
  EXPECT_EQ(passes[2].transition, Transition::start);
  EXPECT_EQ(passes[2].before, "1997-04-06 01:00:00.250");
  EXPECT_EQ(passes[2].after, "1997-04-06 02:00:00.250");
}

TEST(DaemonCycle, YearsOnEndAlternateAndMoveOnlyAtTheRulesInstants) {
  SimulatedPlatform platform(test::at(1996, 1, 15, 9, 30, 0, 250));
  const auto passes = run_passes(rule_of("AAA0BBB,3,2,0,7200,11,1,0,7200,3600"), platform, 200);
  for (std::size_t i = 0; i < passes.size(); ++i) {
    const PassRecord& pass = passes[i];
    ASSERT_EQ(pass.transition, i % 2 == 0 ? Transition::start : Transition::end) << i;
    ASSERT_EQ(pass.before.substr(11), "02:00:00.250") << pass.before;
    ASSERT_EQ(pass.after.substr(11), i % 2 == 0 ? "03:00:00.250" : "01:00:00.250") << pass.after;
    ASSERT_EQ(pass.delays.back(), pause);
  }
  EXPECT_EQ(passes.back().before.substr(0, 4), "2095");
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
    EXPECT_EQ(pass.before, pass.after);
    EXPECT_EQ(pass.delays.back(), pause);
  }
  EXPECT_EQ(passes[0].before, "1996-04-07 01:00:00.000");
  EXPECT_EQ(passes[1].before, "1996-10-27 02:00:00.000");
}

TEST(DaemonCycle, ATransitionWithinADayOfAShiftIsNotMadeUpFor) {
  // Start 7 April at 22:00, end 8 April at 10:00: after the start and its
  // pause, the end has passed, and the next shift is next year's start.
  SimulatedPlatform platform(test::at(1996, 1, 15, 0, 0, 0));
  const auto passes = run_passes(rule_of("AAA0BBB,4,0,7,79200,4,0,8,36000,3600"), platform, 2);
  EXPECT_EQ(passes[0].before, "1996-04-07 22:00:00.000");
  EXPECT_EQ(passes[1].now, "1996-04-08 23:00:00.000");
  EXPECT_EQ(passes[1].transition, Transition::start);
  EXPECT_EQ(passes[1].before, "1997-04-07 22:00:00.000");
}

TEST(DaemonCycle, ATransitionInThePastMakesNoShiftOnlyThePause) {
  SimulatedPlatform platform(test::at(1996, 12, 20, 0, 0, 0));
  const auto passes = run_passes(rule_of("AAA0BBB,1,-9,0,3600"), platform, 13);
  for (int day = 0; day < 12; ++day) {
    EXPECT_LT(passes[static_cast<std::size_t>(day)].wait, 0);
    EXPECT_EQ(passes[static_cast<std::size_t>(day)].delays, std::vector<std::int32_t>{pause});
    EXPECT_TRUE(passes[static_cast<std::size_t>(day)].before.empty());
  }
  EXPECT_EQ(passes[12].now, "1997-01-01 00:00:00.000");
  EXPECT_EQ(passes[12].transition, Transition::end);
  EXPECT_EQ(passes[12].before, "1997-10-26 02:00:00.000");
}

TEST(DaemonCycle, ClockFailuresEndWithStatus11) {
  SimulatedPlatform unreadable(test::at(1996, 1, 15, 0, 0, 0));
  unreadable.fail_reads_with(EIO);
  auto end = test::end_of([&] { run_daemon_pass(default_time_zone_rule, unreadable); });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->exit_status(), 11);
  EXPECT_TRUE(unreadable.delays().empty());
  EXPECT_TRUE(unreadable.settings().empty());

  SimulatedPlatform unsettable(test::at(1996, 1, 15, 0, 0, 0));
  unsettable.fail_sets_with(EPERM);
  end = test::end_of([&] { run_daemon_pass(default_time_zone_rule, unsettable); });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->exit_status(), 11);
  EXPECT_STREQ(end->message(), "error condition 11: cannot set the clock: Operation not permitted");
  EXPECT_EQ(text_of(unsettable.clock()), "1996-04-07 01:00:00.000") << "slept until the transition, set nothing";
}

}  // namespace
}  // namespace scd
