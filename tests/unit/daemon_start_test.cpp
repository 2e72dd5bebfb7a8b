#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "daemon/daemon_cycle.hpp"
#include "daemon/daemon_start.hpp"
#include "platform/simulated/simulated_platform.hpp"
#include "simulated_machine.hpp"
#include "step/step_record.hpp"
#include "test_support.hpp"

namespace scd {
namespace {

const char* const berlin_text = "CET-1CEST,M3.5.0,M10.5.0/3";
const TransitionAt fall_back_2026{Transition::end, test::at(2026, 10, 25, 3, 0, 0).seconds, -3600};
const TransitionAt spring_2026{Transition::start, test::at(2026, 3, 29, 2, 0, 0).seconds, 3600};

// A record that says `step` was made.
std::string made_record(const TransitionSchedule& rule, const TransitionAt& step) {
  return step_record_text(rule, {StepRecord::Phase::made, step, {}, {}});
}

using test::logged;
using test::machine;
using test::text_of;

TEST(DaemonStart, EndsAtOnceWhenTheClockCannotBeSetOrTheStateDirectoryNotUsed) {
  const TimeZoneRule rule = test::rule_of(berlin_text);
  const StateDirectoryFound own{101, 0700, 101, false, 0, 0};
  const auto found = [&](std::uint32_t owner, std::uint32_t mode, bool read_only = false) {
    return StateDirectoryFound{owner, mode, 101, read_only, 0, 0};
  };
  const auto held_by = [&](std::int64_t pid, std::uint32_t user) {
    return StateDirectoryFound{101, 0700, 101, false, pid, user};
  };
  struct Case {
    const char* what;
    int settable_errno;
    int directory_errno;
    StateDirectoryFound found;
    bool named;
    int status;
    const char* message;
  };
  const char* const fix =
      "and the daemon runs as uid 101; make it the daemon's alone: chown 101 /var/lib/seasonal-clock-daemon && chmod "
      "0700 /var/lib/seasonal-clock-daemon";
  const std::string others =
      "the state directory /var/lib/seasonal-clock-daemon is writable by others than the "
      "daemon, who could forge its step record: it is uid ";
  const std::string not_own = "the state directory /var/lib/seasonal-clock-daemon is not the daemon's own: it is uid ";
  const std::string root_open = not_own + "0's with mode 0777, " + fix;
  const std::string own_open = others + "101's with mode 0777, " + fix;
  const std::string own_sticky = others + "101's with mode 1777, " + fix;
  const std::string group = others + "101's with mode 0770, " + fix;
  const std::string roots = not_own + "0's with mode 0700, " + fix;
  const std::string other_user = not_own + "1000's with mode 0700, " + fix;
  const std::string read_only =
      "the state directory /var/lib/seasonal-clock-daemon is not writable by the daemon: it is uid 101's with mode "
      "0500, " +
      std::string(fix);
  const Case cases[] = {
      {"no CAP_SYS_TIME", EPERM, 0, own, true, 11,
       "cannot set the clock: Operation not permitted (the process lacks CAP_SYS_TIME)"},
      {"another daemon holds the directory", 0, EWOULDBLOCK, held_by(4685, 101), true, 13,
       "another seasonal-clock-daemon is running with the state directory /var/lib/seasonal-clock-daemon (process "
       "4685)"},
      {"a holder not known", 0, EWOULDBLOCK, own, true, 13,
       "another seasonal-clock-daemon is running with the state directory /var/lib/seasonal-clock-daemon"},
      {"another user holds the lock", 0, EWOULDBLOCK, held_by(4685, 1000), true, 13,
       "the state directory /var/lib/seasonal-clock-daemon is locked by process 4685 of uid 1000, not by a "
       "seasonal-clock-daemon of this user (uid 101): end that process, and keep the directory the daemon's alone "
       "(chmod 0700 /var/lib/seasonal-clock-daemon)"},
      {"root's, 0777", 0, 0, found(0, 0777), true, 13, root_open.c_str()},
      {"its own, 0777", 0, 0, found(101, 0777), true, 13, own_open.c_str()},
      {"its own, 1777", 0, 0, found(101, 01777), true, 13, own_sticky.c_str()},
      {"its own, group-writable", 0, 0, found(101, 0770), true, 13, group.c_str()},
      {"root's, 0700", 0, 0, found(0, 0700), true, 13, roots.c_str()},
      {"another user's, locked by no one", 0, 0, found(1000, 0700), true, 13, other_user.c_str()},
      {"another user's and held: its owner is named first",
       0,
       EWOULDBLOCK,
       {1000, 0700, 101, false, 4685, 1000},
       true,
       13,
       other_user.c_str()},
      {"its own, not writable", 0, 0, found(101, 0500), true, 13, read_only.c_str()},
      {"its own, on a read-only file system", 0, 0, found(101, 0700, true), true, 13,
       "the state directory /var/lib/seasonal-clock-daemon is on a file system mounted read-only, so the daemon "
       "cannot keep its step record there: mount it writable, or name another directory with STATE_DIRECTORY"},
      {"the named directory is missing", 0, ENOENT, own, true, 13,
       "cannot use the state directory /var/lib/seasonal-clock-daemon: No such file or directory"},
      {"the named directory is not readable", 0, EACCES, own, true, 13,
       "cannot use the state directory /var/lib/seasonal-clock-daemon: Permission denied"},
      {"its own, 0755: others may read, not write", 0, 0, found(101, 0755), true, 0, ""},
      {"no STATE_DIRECTORY and no default directory: no record, as before", 0, ENOENT, own, false, 0, ""},
  };
  for (const Case& c : cases) {
    SimulatedPlatform platform = machine(test::at(2026, 12, 20, 12, 0, 0));
    if (!c.named) platform.set_environment("STATE_DIRECTORY", "");
    platform.fail_settable_check_with(c.settable_errno);
    platform.fail_state_directory_with(c.directory_errno);
    platform.find_state_directory(c.found);
    StepMemory memory;
    const auto end = test::end_of([&] { memory = start_daemon(schedule_of(rule), platform); });
    if (c.status == 0) {
      EXPECT_FALSE(end) << c.what;
      EXPECT_EQ(memory.durable(), c.named) << c.what;
      continue;
    }
    ASSERT_TRUE(end) << c.what;
    EXPECT_EQ(end->exit_status(), c.status) << c.what;
    EXPECT_STREQ(end->message(), c.message) << c.what;
    EXPECT_TRUE(platform.settings().empty()) << c.what;
  }
}

// A malformed file is set aside, reported and never trusted; the daemon
// carries on without a last step.
TEST(DaemonStart, AMalformedRecordIsSetAside) {
  const TimeZoneRule rule = test::rule_of(berlin_text);
  const std::string whole = made_record(schedule_of(rule), fall_back_2026);
  const std::string record = whole.substr(0, whole.size() - 5);
  SimulatedPlatform platform = machine(test::at(2026, 10, 25, 2, 10, 0), record);
  const StepMemory memory = start_daemon(schedule_of(rule), platform);
  EXPECT_TRUE(memory.durable());
  EXPECT_FALSE(memory.last_step());
  EXPECT_EQ(platform.state_files().count(step_record_file), 0u);
  EXPECT_EQ(platform.state_files().at(set_aside_record_file), record);
  EXPECT_TRUE(logged(
      platform, "<4>step record set aside: the record in /var/lib/seasonal-clock-daemon was not a whole step record"));
  EXPECT_TRUE(platform.settings().empty());
}

// Restarted late in the repeated hour after the fall-back, the daemon finds
// the end of that day made already: the next step is next spring's.
TEST(DaemonStart, ARestartInTheRepeatedHourMakesNoSecondFallBack) {
  const TimeZoneRule rule = test::rule_of(berlin_text);
  SimulatedPlatform platform =
      machine(test::at(2026, 10, 25, 2, 59, 57), made_record(schedule_of(rule), fall_back_2026));
  StepMemory memory = start_daemon(schedule_of(rule), platform);
  ASSERT_TRUE(memory.last_step());
  EXPECT_TRUE(
      logged(platform,
             "<6>started: daylight time from the last Sunday of March at 02:00:00 to the last Sunday of October at "
             "03:00:00, shift 3600 s; next transition the start at 2027-03-28 02:00:00, in 153 d 23:00:03; step record "
             "in /var/lib/seasonal-clock-daemon"));
  ASSERT_FALSE(platform.notifications().empty());
  EXPECT_EQ(
      platform.notifications().back(),
      "READY=1\nSTATUS=next: the start of daylight time at 2027-03-28 02:00:00; last step: the end of daylight time "
      "at 2026-10-25 03:00:00");
  platform.clear_records();
  const PassOutcome pass = run_daemon_pass(schedule_of(rule), platform, memory);
  ASSERT_EQ(platform.settings().size(), 1u);
  EXPECT_EQ(text_of(platform.settings()[0].before), "2027-03-28 02:00:00.000");
  EXPECT_EQ(pass.next.transition, Transition::start);
  EXPECT_EQ(platform.state_files().at(step_record_file),
            made_record(schedule_of(rule), {Transition::start, test::at(2027, 3, 28, 2, 0, 0).seconds, 3600}))
      << "recorded";
}

// Started 0.3 s before an instant and held up for a second before its first
// pass (a loaded machine), the daemon steps for the instant it announced, at
// once: a pass reading the clock afresh would find it passed and sleep until
// October. (A setting of the clock in that second the Linux platform's wait
// finds by the offset since the start's reading, the last one.)
TEST(DaemonStart, HeldUpBeforeItsFirstPassTheDaemonStillStepsForTheInstantItAnnounced) {
  const TimeZoneRule rule = test::rule_of(berlin_text);
  SimulatedPlatform platform = machine(test::at(2026, 3, 29, 1, 59, 59, 700));
  WallTime start_reading;
  StepMemory memory = start_daemon(schedule_of(rule), platform, {}, &start_reading);
  EXPECT_EQ(text_of(start_reading), "2026-03-29 01:59:59.700");
  ASSERT_TRUE(logged(platform, "next transition the start at 2026-03-29 02:00:00, in 0 d 00:00:01"));
  platform.delay_milliseconds(1000);
  platform.clear_records();
  const PassOutcome pass = run_daemon_pass(schedule_of(rule), platform, memory, &start_reading);
  EXPECT_EQ(pass.next.instant, spring_2026.instant);
  ASSERT_EQ(platform.settings().size(), 1u);
  EXPECT_EQ(text_of(platform.settings()[0].before), "2026-03-29 02:00:00.700");
  EXPECT_EQ(text_of(platform.settings()[0].after), "2026-03-29 03:00:00.700");
}

// The record shows the clock still on daylight time after the start of
// spring passed while the daemon was down: reported; with SCD_CATCH_UP=1
// made once at start, recorded first, and never again at the next start.
TEST(DaemonStart, AMissedTransitionIsReportedAndCaughtUpOnlyOnRequestAndOnce) {
  const TimeZoneRule rule = test::rule_of(berlin_text);
  const WallTime april = test::at(2027, 4, 10, 12, 0, 0);

  SimulatedPlatform reported = machine(april, made_record(schedule_of(rule), fall_back_2026));
  start_daemon(schedule_of(rule), reported);
  EXPECT_TRUE(reported.settings().empty());
  EXPECT_TRUE(logged(reported,
                     "<4>missed transition: the start at 2027-03-28 02:00:00 passed while the daemon was not "
                     "running (its last step was the end at 2026-10-25 03:00:00)"));

  SimulatedPlatform caught_up = machine(april, made_record(schedule_of(rule), fall_back_2026));
  caught_up.set_environment("SCD_CATCH_UP", "1");
  caught_up.attach_rtc();
  StepMemory memory = start_daemon(schedule_of(rule), caught_up);
  ASSERT_EQ(caught_up.settings().size(), 1u);
  EXPECT_EQ(text_of(caught_up.settings()[0].after), "2027-04-10 13:00:00.000");
  EXPECT_EQ(caught_up.rtc_writes().size(), 1u);
  const TransitionAt spring{Transition::start, test::at(2027, 3, 28, 2, 0, 0).seconds, 3600};
  EXPECT_EQ(memory.last_step(), spring);
  EXPECT_EQ(caught_up.state_files().at(step_record_file), made_record(schedule_of(rule), spring));

  caught_up.clear_records();
  start_daemon(schedule_of(rule), caught_up);
  EXPECT_TRUE(caught_up.settings().empty()) << "a restart after the catch-up makes nothing again";
  EXPECT_FALSE(logged(caught_up, "missed"));

  // Two transitions missed leave the clock right: nothing to report.
  SimulatedPlatform year_later =
      machine(test::at(2027, 11, 10, 12, 0, 0), made_record(schedule_of(rule), fall_back_2026));
  year_later.set_environment("SCD_CATCH_UP", "1");
  start_daemon(schedule_of(rule), year_later);
  EXPECT_TRUE(year_later.settings().empty());
  EXPECT_FALSE(logged(year_later, "missed"));
}

// A record that cannot be written is reported; the step is made all the
// same, so the clock does not stay wrong for months.
TEST(DaemonStart, AStepWhoseRecordCannotBeWrittenIsStillMade) {
  const TimeZoneRule rule = test::rule_of(berlin_text);
  SimulatedPlatform platform = machine(test::at(2026, 10, 25, 2, 59, 58));
  StepMemory memory = start_daemon(schedule_of(rule), platform);
  platform.fail_state_writes_with(ENOSPC);
  run_daemon_pass(schedule_of(rule), platform, memory);
  EXPECT_EQ(platform.settings().size(), 1u);
  EXPECT_TRUE(
      logged(platform, "<4>cannot write the step record in /var/lib/seasonal-clock-daemon: No space left on device"));
}

// The disk full at the step, writable again ten minutes later (or a day
// and a half later, past the pause): the record is written once it can be,
// so that a restart finds the step made, never the step before it.
TEST(DaemonStart, ARecordThatCouldNotBeWrittenIsWrittenOnceItCanBe) {
  struct DiskBack final : SimulatedMachine::World {
    SimulatedMachine* platform = nullptr;
    std::optional<std::int64_t> at;
    std::optional<std::int64_t> next_event() override { return at; }
    void event_due() override {
      at.reset();
      platform->fail_state_writes_with(0);
    }
    void clock_moving(const WallTime&, const WallTime&) override {}
    void rtc_written() override {}
    void logged(std::string_view) override {}
  };
  const TimeZoneRule rule = test::rule_of(berlin_text);
  for (const std::int64_t back_after : {std::int64_t{600}, std::int64_t{129'600}}) {
    SimulatedMachine platform = machine(test::at(2026, 10, 25, 2, 59, 58));
    StepMemory memory = start_daemon(schedule_of(rule), platform);
    platform.fail_state_writes_with(ENOSPC);
    DiskBack world;
    world.platform = &platform;
    world.at = platform.boot_clock() + (2 + back_after) * 1'000'000'000;
    platform.drive_with(&world);
    run_daemon_pass(schedule_of(rule), platform, memory);  // the step, and the day's pause
    if (back_after > 86'400) {
      // Past the pause, the next pass wakes from its sleep to try again
      // (not at the next instant), and the pass after it writes it first.
      const PassOutcome woke = run_daemon_pass(schedule_of(rule), platform, memory);
      EXPECT_TRUE(woke.woke_to_write_record);
      EXPECT_FALSE(woke.shifted());
      memory.write_again(platform, platform);
    }
    platform.drive_with(nullptr);
    EXPECT_EQ(platform.state_files().at(step_record_file), made_record(schedule_of(rule), fall_back_2026))
        << back_after;
    EXPECT_TRUE(logged(platform, "<6>step record written in /var/lib/seasonal-clock-daemon, now that it can be"))
        << back_after;
    EXPECT_FALSE(memory.record_unwritten()) << back_after;
    EXPECT_EQ(platform.settings().size(), 1u) << back_after;
  }
}

// Missed listed changes count together: two steps east while the daemon
// was down leave the clock 90 minutes behind; caught up in one step,
// recorded as the last of them.
TEST(DaemonStart, MissedListedChangesAreCaughtUpTogether) {
  const std::vector<ListedChange> changes = {
      {test::at(2027, 3, 1, 0, 0, 0).seconds, 3600},
      {test::at(2027, 5, 1, 0, 0, 0).seconds, 1800},
      {test::at(2028, 1, 1, 0, 0, 0).seconds, 3600},
  };
  const TransitionSchedule rule = test::with_listed(test::rule_of(berlin_text), changes, false);
  const TransitionAt first{Transition::start, changes[0].instant, 3600};
  const std::string record = made_record(rule, {Transition::start, test::at(2027, 1, 1, 0, 0, 0).seconds, 3600});

  SimulatedPlatform reported = machine(test::at(2027, 6, 1, 12, 0, 0), record);
  start_daemon(rule, reported);
  EXPECT_TRUE(reported.settings().empty());
  EXPECT_TRUE(logged(reported,
                     "<4>missed transition: the start at 2027-05-01 00:00:00 passed while the daemon was not "
                     "running (its last step was the start at 2027-01-01 00:00:00); the clock stays off by 5400 s"));
  EXPECT_TRUE(logged(reported,
                     "<6>started: the changes the zone lists up to 2028-01-01 00:00:00, then no more; next "
                     "transition the start at 2028-01-01 00:00:00"));

  SimulatedPlatform caught_up = machine(test::at(2027, 6, 1, 12, 0, 0), record);
  caught_up.set_environment("SCD_CATCH_UP", "1");
  StepMemory memory = start_daemon(rule, caught_up);
  ASSERT_EQ(caught_up.settings().size(), 1u);
  EXPECT_EQ(text_of(caught_up.settings()[0].after), "2027-06-01 13:30:00.000");
  const TransitionAt last{Transition::start, changes[1].instant, 5400};
  EXPECT_EQ(memory.last_step(), last);
  EXPECT_NE(first, last);
  // The record names the zone's changes: a record of the yearly rule alone is another rule's.
  EXPECT_EQ(caught_up.state_files().at(step_record_file), made_record(rule, last));
  EXPECT_NE(made_record(rule, last), made_record(test::schedule_read(berlin_text), last));
}

// A clock set back by months (a dead battery, a restored image) under a
// record of a later step: reported once, and the reading's next transition
// is made; the new step is recorded in its place.
TEST(DaemonStart, AClockSetBackByMonthsGetsItsNextTransition) {
  const TimeZoneRule rule = test::rule_of(berlin_text);
  SimulatedPlatform platform =
      machine(test::at(2026, 3, 29, 1, 59, 57), made_record(schedule_of(rule), fall_back_2026));
  StepMemory memory = start_daemon(schedule_of(rule), platform);
  const char* const report =
      "<4>the clock reads before the last step made, the end at 2026-10-25 03:00:00, by more than its shift (it reads "
      "2026-03-29 01:59:57): set back since; that step bars no transition, the next one from the reading is made";
  EXPECT_TRUE(logged(platform, report));
  EXPECT_TRUE(logged(platform, "next transition the start at 2026-03-29 02:00:00, in 0 d 00:00:03;"));
  platform.clear_records();
  run_daemon_pass(schedule_of(rule), platform, memory);
  EXPECT_FALSE(logged(platform, "set back since")) << "reported once";
  ASSERT_EQ(platform.settings().size(), 1u);
  EXPECT_EQ(text_of(platform.settings()[0].before), "2026-03-29 02:00:00.000");
  EXPECT_EQ(platform.state_files().at(step_record_file), made_record(schedule_of(rule), spring_2026));
}

// A step made on a clock set ahead, the clock then set right (months
// before the step's instant), and set right again within one shift before
// that instant, near the true one: the clock comes to the instant anew, and
// the step is made there.
TEST(DaemonStart, AClockSeenSetBackAcrossTheLastStepComesToItAnew) {
  const TransitionSchedule rule = schedule_of(test::rule_of(berlin_text));
  SimulatedMachine platform = machine(test::at(2026, 9, 1, 12, 0, 0), made_record(rule, fall_back_2026));
  StepMemory memory = start_daemon(rule, platform);
  EXPECT_TRUE(logged(platform, "set back since"));
  platform.set_clock_by_other_hand(test::at(2026, 10, 25, 2, 59, 58));
  platform.clear_records();
  run_daemon_pass(rule, platform, memory);
  ASSERT_EQ(platform.settings().size(), 1u);
  EXPECT_EQ(text_of(platform.settings()[0].before), "2026-10-25 03:00:00.000");
  EXPECT_EQ(text_of(platform.settings()[0].after), "2026-10-25 02:00:00.000");
  EXPECT_FALSE(logged(platform, "set back since")) << "reported once";
  EXPECT_EQ(platform.state_files().at(step_record_file), made_record(rule, fall_back_2026));
}

// The last step outlives a change of the rule: restarted late in the
// repeated hour with a new rule (another start time, the same zone after its
// file changed), the daemon still knows the fall-back was made and makes no
// second one; the record, of the rule before, stays as it is until the next
// step, and it is reported, not set aside.
TEST(DaemonStart, ARuleChangeKeepsTheLastStep) {
  const TransitionSchedule before =
      test::with_listed(test::rule_of(berlin_text), {{test::at(2026, 3, 29, 2, 0, 0).seconds, 3600}});
  TransitionSchedule zone_updated = before;
  zone_updated.listed.digest += 1;
  const TransitionSchedule others[] = {test::schedule_read("CET-1CEST,M3.5.0/1,M10.5.0/3"), zone_updated,
                                       test::schedule_read(berlin_text)};
  for (const TransitionSchedule& rule : others) {
    const std::string record = made_record(before, fall_back_2026);
    SimulatedPlatform platform = machine(test::at(2026, 10, 25, 2, 59, 57), record);
    platform.set_environment("SCD_CATCH_UP", "1");
    StepMemory memory = start_daemon(rule, platform);
    EXPECT_EQ(memory.last_step(), fall_back_2026);
    EXPECT_FALSE(memory.of_this_rule());
    EXPECT_TRUE(logged(platform,
                       "<6>step record of another rule in /var/lib/seasonal-clock-daemon: its last step, the "
                       "end at 2026-10-25 03:00:00, is kept so that it is not made again"));
    EXPECT_FALSE(logged(platform, "set aside"));
    run_daemon_pass(rule, platform, memory);
    ASSERT_EQ(platform.settings().size(), 1u);
    EXPECT_EQ(text_of(platform.settings()[0].before).substr(0, 10), "2027-03-28") << "no second fall-back";
  }
}

// A record of another rule says nothing about which of this rule's
// transitions passed since: none is reported missed or caught up, even with
// SCD_CATCH_UP=1; under this rule's record the same clock is a missed start.
TEST(DaemonStart, NoMissedStepsAndNoCatchUpAfterARuleChange) {
  const TransitionSchedule rule = test::schedule_read(berlin_text);
  const TransitionSchedule other = test::schedule_read("CET-1CEST,M3.5.0/1,M10.5.0/3");
  for (const bool changed : {true, false}) {
    SimulatedPlatform platform =
        machine(test::at(2027, 4, 10, 12, 0, 0), made_record(changed ? other : rule, fall_back_2026));
    platform.set_environment("SCD_CATCH_UP", "1");
    const StepMemory memory = start_daemon(rule, platform);
    EXPECT_EQ(memory.last_step()->instant, changed ? fall_back_2026.instant : test::at(2027, 3, 28, 2, 0, 0).seconds);
    EXPECT_EQ(platform.settings().size(), changed ? 0u : 1u);
    EXPECT_EQ(logged(platform, "catching up"), !changed);
  }
}

}  // namespace
}  // namespace scd
