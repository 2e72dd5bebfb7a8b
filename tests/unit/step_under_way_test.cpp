#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "clock/rtc_write.hpp"
#include "daemon/daemon_cycle.hpp"
#include "daemon/daemon_start.hpp"
#include "simulated_machine.hpp"
#include "step/step_record.hpp"
#include "test_support.hpp"

namespace scd {
namespace {

using test::logged;
using test::machine;

const char* const berlin_text = "CET-1CEST,M3.5.0,M10.5.0/3";
const TransitionAt spring_2026{Transition::start, test::at(2026, 3, 29, 2, 0, 0).seconds, 3600};
const TransitionAt fall_back_2026{Transition::end, test::at(2026, 10, 25, 3, 0, 0).seconds, -3600};
const std::string made_fall_back = "made end 2026-10-25 03:00:00 shift -3600\n";
const char* const next_spring = "next: the start of daylight time at 2027-03-28 02:00:00";
const char* const in_doubt = "(under way before a reboot, not known whether made)";

ClockOffset offset_of(SimulatedMachine& platform) {
  ClockOffset offset;
  EXPECT_EQ(platform.read_clock_offset(offset), 0);
  return offset;
}

std::string record_of(const SimulatedMachine& platform) { return platform.state_files().at(step_record_file); }

// Where the clock should stand: its offset from the boot clock that one
// step back from `before_step` gives; a reboot keeps the right time going.
struct RightClock {
  ClockOffset offset;

  std::int64_t seconds_off(SimulatedMachine& platform) const {
    const ClockOffset now = offset_of(platform);
    EXPECT_EQ(now.nanoseconds, offset.nanoseconds);
    return now.seconds - offset.seconds;
  }
  void reboot(SimulatedMachine& platform, const std::string& boot_id, std::int64_t down_seconds) {
    const std::int64_t off = seconds_off(platform);
    const WallTime right{platform.clock().seconds - off + down_seconds, platform.clock().nanoseconds};
    platform.reboot(boot_id, down_seconds);
    offset = {right.seconds, right.nanoseconds};  // the boot clock starts at 0
  }
};

// The simulated clock's offset from the boot clock moves with settings
// (its own, and someone else's during a wait), not with time passing.
TEST(StepUnderWay, TheSimulatedOffsetMovesWithSettingsOnly) {
  SimulatedMachine platform(test::at(2026, 10, 25, 2, 0, 0));
  const ClockOffset start = offset_of(platform);
  platform.delay_milliseconds(1500);
  WaitEnd end = WaitEnd::clock_set;
  platform.wait_for_clock(test::at(2026, 10, 25, 2, 10, 0), end);
  platform.attach_rtc();
  write_rtc_from_clock(platform, platform);
  EXPECT_EQ(offset_of(platform), start);
  platform.step_clock(-3'600'250'000'000);
  EXPECT_EQ(offset_of(platform), (ClockOffset{start.seconds - 3601, 750'000'000}));
  platform.set_clock_by_other_hand_at(test::at(2026, 10, 25, 1, 20, 0), test::at(2026, 10, 25, 1, 50, 0));
  platform.wait_for_clock(test::at(2026, 10, 25, 2, 0, 0), end);
  EXPECT_EQ(end, WaitEnd::clock_set);
  EXPECT_EQ(offset_of(platform), (ClockOffset{start.seconds - 3601 + 1800, 750'000'000}));
}

// A crash at each point around the fall-back of 2026, then a restart in the
// same boot (5 s later) or after a reboot (a minute down, the clock set from
// the RTC): the transition is never made twice; in the same boot the clock
// ends right whenever the record shows the step under way, and a later
// reboot keeps it (the RTC was written); after a reboot a step under way is
// reported, not guessed at, and the clock is as the RTC kept it.
TEST(StepUnderWay, ACrashAtEachPointAroundTheStep) {
  const TimeZoneRule rule = test::rule_of(berlin_text);
  struct Case {
    const char* point;
    int effects;  // lasting effects before the crash: the record, the step, the RTC, the record; 4: none
    std::int64_t same_boot_off;
    const char* same_boot_log;
    std::int64_t reboot_off;
    const char* reboot_log;
  };
  const char* const missed =
      "<4>missed transition: the end at 2026-10-25 03:00:00 passed while the daemon was not running";
  const char* const cut_short =
      "<4>step cut short: the end at 2026-10-25 03:00:00 was under way when the daemon stopped, in an earlier boot; "
      "whether the clock moved back 3600 s and the RTC was written is not known, so the step is not made again: check "
      "the clock";
  const char* const completed =
      "<6>step completed: the end at 2026-10-25 03:00:00 was made before the daemon stopped (the clock moved back 3600 "
      "s); RTC written";
  const Case cases[] = {
      {"before the under-way record", 0, 3600, missed, 3600, missed},
      {"after the under-way record", 1, 0, "<6>step resumed: the end at 2026-10-25 03:00:00", 3600, cut_short},
      {"after the step", 2, 0, completed, 3600, cut_short},
      {"after the RTC write", 3, 0, completed, 0, cut_short},
      {"after the made record", 4, 0, "<6>started: ", 0, "<6>started: "},
  };
  for (const Case& c : cases) {
    for (const bool same_boot : {true, false}) {
      const std::string what = std::string(c.point) + (same_boot ? ", same boot" : ", after a reboot");
      SimulatedMachine platform =
          machine(test::at(2026, 10, 25, 2, 59, 58),
                  step_record_text(schedule_of(rule), {StepRecord::Phase::made, spring_2026, {}, {}}));
      platform.attach_rtc();
      RightClock right{offset_of(platform)};
      right.offset.seconds -= 3600;
      {
        StepMemory memory = start_daemon(schedule_of(rule), platform);
        if (c.effects < 4) platform.crash_after_effects(c.effects);
        try {
          run_daemon_pass(schedule_of(rule), platform, memory);
          EXPECT_EQ(c.effects, 4) << what;
        } catch (const SimulatedCrash&) {
          EXPECT_LT(c.effects, 4) << what;
        }
      }
      const std::size_t steps_before = platform.settings().size();
      if (same_boot) {
        platform.delay_milliseconds(5000);
      } else {
        right.reboot(platform, "simulated-boot-2", 60);
      }
      platform.clear_records();
      StepMemory memory = start_daemon(schedule_of(rule), platform);
      EXPECT_LE(steps_before + platform.settings().size(), 1u) << what << ": the step made once at most";
      EXPECT_EQ(right.seconds_off(platform), same_boot ? c.same_boot_off : c.reboot_off) << what;
      EXPECT_TRUE(logged(platform, same_boot ? c.same_boot_log : c.reboot_log)) << what;
      EXPECT_EQ(memory.last_step()->instant, c.effects == 0 ? spring_2026.instant : fall_back_2026.instant) << what;
      ASSERT_FALSE(platform.notifications().empty()) << what;
      EXPECT_NE(platform.notifications().back().find(next_spring), std::string::npos) << what;
      const bool unsettled = !same_boot && c.effects > 0 && c.effects < 4;
      EXPECT_EQ(platform.notifications().back().find(in_doubt) != std::string::npos, unsettled) << what;
      if (c.effects > 0) {
        EXPECT_EQ(record_of(platform).find(made_fall_back) != std::string::npos, !unsettled)
            << what << ": " << record_of(platform);
      }

      // Started again in this boot: nothing more; rebooted, the RTC keeps what the clock has.
      const std::int64_t off = right.seconds_off(platform);
      platform.clear_records();
      start_daemon(schedule_of(rule), platform);
      EXPECT_TRUE(platform.settings().empty()) << what;
      right.reboot(platform, "simulated-boot-3", 0);
      EXPECT_EQ(right.seconds_off(platform), off) << what;
    }
  }
}

// An under-way record that cannot be settled is reported in the journal and
// the status line, and its transition counts as handled: no step, and the
// record kept as it is, so that each start says so again.
TEST(StepUnderWay, ARecordThatCannotBeSettledIsReportedAndItsStepNotMade) {
  const TimeZoneRule rule = test::rule_of(berlin_text);
  const WallTime clock = test::at(2026, 10, 25, 2, 30, 0);
  struct Case {
    const char* what;
    const char* record_boot;
    std::int64_t clock_set_by;  // seconds the clock was set since the record, besides the step
    const char* boot_id_now;    // nullptr: cannot be read
    bool rule_changed;
    const char* log;
    const char* doubt;
  };
  const Case cases[] = {
      {"an earlier boot", "simulated-boot-0", 0, "simulated-boot-1", false,
       "<4>step cut short: the end at 2026-10-25 03:00:00 was under way when the daemon stopped, in an earlier boot",
       "under way before a reboot, not known whether made"},
      {"a record without the boot's id", "", 0, "simulated-boot-1", false,
       "<4>step cut short: the end at 2026-10-25 03:00:00 was under way when the daemon stopped, in a boot that cannot "
       "be told from this one",
       "under way before a reboot, not known whether made"},
      {"a boot id not read now", "simulated-boot-1", 0, nullptr, false,
       "<4>cannot read the boot's id: No such file or directory", "under way before a reboot, not known whether made"},
      {"a boot id that is no id", "simulated-boot-1", 0, "simulated boot", false,
       "<4>cannot read the boot's id: Invalid argument", "under way before a reboot, not known whether made"},
      {"the clock set by someone else", "simulated-boot-1", -1800, "simulated-boot-1", false,
       "<4>step not made: the end at 2026-10-25 03:00:00 was under way when the daemon stopped, and someone else has "
       "set the clock since (not by the step's 3600 s back); the clock is left as it is",
       "under way when the daemon stopped, not made: the clock was set since"},
      {"a changed rule, the clock unmoved", "simulated-boot-1", 0, "simulated-boot-1", true,
       "<4>step not made: the end at 2026-10-25 03:00:00 of the rule before was under way when the daemon stopped, and "
       "the clock has not moved since; the rule has changed, so it is not made now",
       "under way for the rule before, not made"},
  };
  for (const Case& c : cases) {
    SimulatedMachine platform = machine(clock);
    platform.attach_rtc();
    ClockOffset recorded = offset_of(platform);
    recorded.seconds -= c.clock_set_by;
    const TimeZoneRule record_rule = c.rule_changed ? test::rule_of("CET-1CEST,M3.5.0/1,M10.5.0/3") : rule;
    const std::string record = step_record_text(
        schedule_of(record_rule), {StepRecord::Phase::under_way, fall_back_2026, c.record_boot, recorded});
    platform.put_state_file(step_record_file, record);
    if (c.boot_id_now == nullptr) {
      platform.fail_boot_id_with(ENOENT);
    } else {
      platform.set_boot_id(c.boot_id_now);
    }
    const StepMemory memory = start_daemon(schedule_of(rule), platform);
    EXPECT_TRUE(platform.settings().empty()) << c.what;
    EXPECT_TRUE(platform.rtc_writes().empty()) << c.what;
    EXPECT_TRUE(logged(platform, c.log)) << c.what;
    EXPECT_EQ(memory.last_step(), fall_back_2026) << c.what;
    EXPECT_STREQ(memory.doubt(), c.doubt) << c.what;
    EXPECT_EQ(record_of(platform), record) << c.what;
    ASSERT_FALSE(platform.notifications().empty());
    EXPECT_EQ(platform.notifications().back(), std::string("READY=1\nSTATUS=") + next_spring +
                                                   "; last step: the end of daylight time at 2026-10-25 03:00:00 (" +
                                                   c.doubt + ")")
        << c.what;
    const bool no_boot_id_now = c.boot_id_now == nullptr || !is_boot_id(c.boot_id_now);
    EXPECT_EQ(logged(platform, "<4>cannot read the boot's id"), no_boot_id_now) << c.what;
    if (no_boot_id_now) {
      EXPECT_TRUE(logged(platform, "in a boot that cannot be told from this one")) << c.what;
    }
  }
}

// An under-way record of the rule before whose step was made is completed
// as made, still of that rule: a later start does not count this rule's
// transitions since as missed.
TEST(StepUnderWay, AStepOfTheRuleBeforeMadeIsCompletedForThatRule) {
  const TimeZoneRule rule = test::rule_of(berlin_text);
  const TimeZoneRule before = test::rule_of("CET-1CEST,M3.5.0/1,M10.5.0/3");
  SimulatedMachine platform = machine(test::at(2026, 10, 25, 2, 0, 5));
  platform.attach_rtc();
  ClockOffset recorded = offset_of(platform);
  recorded.seconds += 3600;  // the clock was moved back since
  platform.put_state_file(
      step_record_file, step_record_text(schedule_of(before),
                                         {StepRecord::Phase::under_way, fall_back_2026, "simulated-boot-1", recorded}));
  const StepMemory memory = start_daemon(schedule_of(rule), platform);
  EXPECT_TRUE(platform.settings().empty());
  EXPECT_EQ(platform.rtc_writes().size(), 1u);
  EXPECT_FALSE(memory.doubt());
  EXPECT_EQ(record_of(platform),
            step_record_text(schedule_of(before), {StepRecord::Phase::made, fall_back_2026, {}, {}}));
}

// An under-way record of this boot is acted on only when its step is the
// rule's own transition at that instant, with the rule's own shift: a forged
// record (a shift of 63 years, this boot's id, this offset) or any other is
// set aside and reported, and moves nothing; a genuine one is made or
// completed as it always was.
TEST(StepUnderWay, OnlyTheRulesOwnStepIsMadeOrCompletedFromARecord) {
  const TimeZoneRule rule = test::rule_of(berlin_text);
  const std::int64_t fall_back_at = fall_back_2026.instant;
  struct Case {
    const char* what;
    TransitionAt step;
    std::int64_t moved_since;  // seconds the clock moved since the record's offset
    std::int64_t clock_moves;  // by the restart: 0 when no step is made
    const char* log;
  };
  const char* const set_aside =
      "<4>step record set aside: the record in /var/lib/seasonal-clock-daemon was under way for the ";
  const Case cases[] = {
      {"genuine, back, not made yet", fall_back_2026, 0, -3600,
       "<6>step resumed: the end at 2026-10-25 03:00:00 was under way"},
      {"genuine, forward, not made yet", spring_2026, 0, 3600,
       "<6>step resumed: the start at 2026-03-29 02:00:00 was under way"},
      {"genuine, back, made", fall_back_2026, -3600, 0,
       "<6>step completed: the end at 2026-10-25 03:00:00 was made before the daemon stopped (the clock moved back "
       "3600 s); RTC written"},
      {"genuine, forward, made", spring_2026, 3600, 0,
       "<6>step completed: the start at 2026-03-29 02:00:00 was made before the daemon stopped (the clock moved "
       "forward 3600 s)"},
      {"forged: a shift of 63 years",
       {Transition::end, fall_back_at, 2'000'000'000},
       0,
       0,
       "end at 2026-10-25 03:00:00 by 2000000000 s, where the rule's own is the end by -3600 s; it is kept as "
       "step-record.set-aside and no step is trusted to it"},
      {"a wrong shift, as if made",
       {Transition::end, fall_back_at, -1800},
       -1800,
       0,
       "end at 2026-10-25 03:00:00 by -1800 s, where the rule's own is the end by -3600 s"},
      {"the wrong way",
       {Transition::start, fall_back_at, 3600},
       0,
       0,
       "start at 2026-10-25 03:00:00 by 3600 s, where the rule's own is the end by -3600 s"},
      {"an instant that is no transition",
       {Transition::end, fall_back_at - 3600, -3600},
       0,
       0,
       "end at 2026-10-25 02:00:00 by -3600 s, where the rule has no transition"},
  };
  for (const Case& c : cases) {
    const bool genuine = c.step == fall_back_2026 || c.step == spring_2026;
    SimulatedMachine platform = machine(WallTime{c.step.instant + 2, 0});
    platform.attach_rtc();
    const ClockOffset before = offset_of(platform);
    const ClockOffset recorded{before.seconds - c.moved_since, before.nanoseconds};
    const std::string record =
        step_record_text(schedule_of(rule), {StepRecord::Phase::under_way, c.step, "simulated-boot-1", recorded});
    platform.put_state_file(step_record_file, record);
    const StepMemory memory = start_daemon(schedule_of(rule), platform);
    EXPECT_EQ(offset_of(platform).seconds - before.seconds, c.clock_moves) << c.what;
    EXPECT_EQ(platform.settings().size(), c.clock_moves == 0 ? 0u : 1u) << c.what;
    EXPECT_TRUE(logged(platform, genuine ? c.log : set_aside + std::string(c.log))) << c.what;
    EXPECT_EQ(logged(platform, set_aside), !genuine) << c.what;
    if (genuine) {
      EXPECT_EQ(memory.last_step(), c.step) << c.what;
      EXPECT_EQ(platform.rtc_writes().size(), 1u) << c.what;
      EXPECT_EQ(record_of(platform), step_record_text(schedule_of(rule), {StepRecord::Phase::made, c.step, {}, {}}))
          << c.what;
      continue;
    }
    EXPECT_FALSE(memory.last_step()) << c.what;
    EXPECT_FALSE(memory.under_way()) << c.what;
    EXPECT_TRUE(platform.rtc_writes().empty()) << c.what;
    EXPECT_EQ(platform.state_files().count(step_record_file), 0u) << c.what;
    EXPECT_EQ(platform.state_files().at(set_aside_record_file), record) << c.what;
  }
}

// A record of this boot with this offset (both anyone's to read) and the
// rule's own transition is believed only where the daemon could have left
// it: the clock no earlier than the instant (less the shift for a step
// back) and at most a day after it. Any other is set aside and moves
// nothing; one whose instant passed is reported in doubt, also with
// SCD_CATCH_UP=1, since whether it was made cannot be told.
TEST(StepUnderWay, ARecordFarFromTheClockIsSetAsideAndMovesNothing) {
  const TimeZoneRule rule = test::rule_of(berlin_text);
  const TransitionAt spring_2027{Transition::start, test::at(2027, 3, 28, 2, 0, 0).seconds, 3600};
  const TransitionAt spring_2035{Transition::start, test::at(2035, 3, 25, 2, 0, 0).seconds, 3600};
  struct Case {
    const char* what;
    TransitionAt step;
    WallTime clock;
    bool believed;  // resumed: the clock moves by the step's shift
    bool in_doubt;  // set aside and reported in doubt
  };
  const Case cases[] = {
      {"a start 83 days ahead", spring_2027, test::at(2027, 1, 4, 10, 0, 0), false, false},
      {"a start 8 years ahead", spring_2035, test::at(2027, 1, 4, 10, 0, 0), false, false},
      {"an end 71 days past", fall_back_2026, test::at(2027, 1, 4, 10, 0, 0), false, true},
      {"a start a second before its instant", spring_2026, WallTime{spring_2026.instant - 1, 0}, false, false},
      {"a start at its instant", spring_2026, WallTime{spring_2026.instant, 0}, true, false},
      {"an end its shift before its instant", fall_back_2026, WallTime{fall_back_2026.instant - 3600, 0}, true, false},
      {"an end more than its shift before", fall_back_2026, WallTime{fall_back_2026.instant - 3601, 0}, false, false},
      {"an end a day after", fall_back_2026, WallTime{fall_back_2026.instant + 86'400, 0}, true, false},
      {"an end a day and a second after", fall_back_2026, WallTime{fall_back_2026.instant + 86'401, 0}, false, true},
      {"a start a day after it was made", spring_2026, WallTime{spring_2026.instant + 3600 + 86'400, 0}, true, false},
      {"a start a day and a second after", spring_2026, WallTime{spring_2026.instant + 3600 + 86'401, 0}, false, true},
  };
  for (const Case& c : cases) {
    for (const bool catch_up : {false, true}) {
      const std::string what = std::string(c.what) + (catch_up ? ", SCD_CATCH_UP=1" : "");
      SimulatedMachine platform = machine(c.clock);
      platform.attach_rtc();
      if (catch_up) platform.set_environment("SCD_CATCH_UP", "1");
      const ClockOffset before = offset_of(platform);
      const std::string record =
          step_record_text(schedule_of(rule), {StepRecord::Phase::under_way, c.step, "simulated-boot-1", before});
      platform.put_state_file(step_record_file, record);
      const StepMemory memory = start_daemon(schedule_of(rule), platform);
      EXPECT_EQ(offset_of(platform).seconds - before.seconds, c.believed ? c.step.shift : 0) << what;
      EXPECT_EQ(logged(platform, "<6>step resumed: "), c.believed) << what;
      EXPECT_EQ(logged(platform, "<4>step record set aside: "), !c.believed) << what;
      EXPECT_EQ(logged(platform, "<4>transition in doubt: "), c.in_doubt) << what;
      if (c.believed) continue;
      EXPECT_TRUE(platform.settings().empty()) << what;
      EXPECT_TRUE(platform.rtc_writes().empty()) << what;
      EXPECT_FALSE(memory.last_step()) << what;
      EXPECT_EQ(platform.state_files().at(set_aside_record_file), record) << what;
    }
  }
  // What the operator reads, for the start months ahead and the end months past.
  SimulatedMachine ahead = machine(test::at(2027, 1, 4, 10, 0, 0));
  ahead.put_state_file(step_record_file, step_record_text(schedule_of(rule), {StepRecord::Phase::under_way, spring_2027,
                                                                              "simulated-boot-1", offset_of(ahead)}));
  start_daemon(schedule_of(rule), ahead);
  EXPECT_TRUE(logged(ahead,
                     "<4>step record set aside: the record in /var/lib/seasonal-clock-daemon was under way for the "
                     "start at 2027-03-28 02:00:00 while the clock reads 2027-01-04 10:00:00, before that step could "
                     "be made; it is kept as step-record.set-aside and no step is trusted to it"));
  SimulatedMachine past = machine(test::at(2027, 1, 4, 10, 0, 0));
  past.put_state_file(step_record_file,
                      step_record_text(schedule_of(rule), {StepRecord::Phase::under_way, fall_back_2026,
                                                           "simulated-boot-1", offset_of(past)}));
  start_daemon(schedule_of(rule), past);
  EXPECT_TRUE(
      logged(past, "while the clock reads 2027-01-04 10:00:00, more than a day after that step; it is kept as"));
  EXPECT_TRUE(
      logged(past,
             "<4>transition in doubt: the end at 2026-10-25 03:00:00 has passed, and the record set aside cannot "
             "say whether it was made; the clock may be off by 3600 s: check it (it is not made at start, not even "
             "with SCD_CATCH_UP=1)"));
}

// A step whose RTC write failed stays under way, as the RTC still holds the
// time before it: a restart in this boot completes it and writes the RTC;
// after a reboot (the clock from the RTC, an hour ahead, past the day after
// the step in which the daemon could have left that record) it is set
// aside and reported, never taken as made (found by seasonal-clock-simulate
// --seed 64, where the power went right after the record and took the
// step's log line with it).
TEST(StepUnderWay, AStepWhoseRtcWasNotWrittenStaysUnderWay) {
  const TimeZoneRule rule = test::rule_of(berlin_text);
  for (const bool same_boot : {true, false}) {
    SimulatedMachine platform = machine(test::at(2026, 10, 25, 2, 59, 58));
    platform.attach_rtc();
    platform.fail_rtc_writes_with(EIO);
    StepMemory memory = start_daemon(schedule_of(rule), platform);
    const ClockOffset before = offset_of(platform);
    run_daemon_pass(schedule_of(rule), platform, memory);
    EXPECT_EQ(record_of(platform), step_record_text(schedule_of(rule), {StepRecord::Phase::under_way, fall_back_2026,
                                                                        "simulated-boot-1", before}));
    platform.fail_rtc_writes_with(0);
    platform.clear_records();
    if (same_boot) {
      start_daemon(schedule_of(rule), platform);
      EXPECT_TRUE(platform.settings().empty());
      EXPECT_EQ(platform.rtc_writes().size(), 1u);
      EXPECT_TRUE(logged(platform, "<6>step completed: the end at 2026-10-25 03:00:00")) << platform.log()[0];
      EXPECT_EQ(record_of(platform),
                step_record_text(schedule_of(rule), {StepRecord::Phase::made, fall_back_2026, {}, {}}));
    } else {
      platform.reboot("simulated-boot-2", 60);
      start_daemon(schedule_of(rule), platform);
      EXPECT_TRUE(platform.settings().empty());
      EXPECT_TRUE(logged(platform, "<4>step record set aside: ")) << platform.log()[0];
      EXPECT_TRUE(logged(platform,
                         "<4>transition in doubt: the end at 2026-10-25 03:00:00 has passed, and the record "
                         "set aside cannot say whether it was made"));
    }
  }
}

// A step's two records, as the cycle writes them around the step: under way
// with this boot and the offset just before it, then made.
TEST(StepUnderWay, AStepIsRecordedUnderWayThenMade) {
  const TimeZoneRule rule = test::rule_of(berlin_text);
  SimulatedMachine platform = machine(test::at(2026, 10, 25, 2, 59, 58));
  platform.set_boot_id("5f0f1f5e-6d3c-4be1-9a52-0d7bb0e4c3a1");
  StepMemory memory = start_daemon(schedule_of(rule), platform);
  const ClockOffset before = offset_of(platform);
  platform.crash_after_effects(1);
  EXPECT_THROW(run_daemon_pass(schedule_of(rule), platform, memory), SimulatedCrash);
  EXPECT_EQ(record_of(platform), step_record_text(schedule_of(rule), {StepRecord::Phase::under_way, fall_back_2026,
                                                                      "5f0f1f5e-6d3c-4be1-9a52-0d7bb0e4c3a1", before}));
  memory = start_daemon(schedule_of(rule), platform);
  EXPECT_EQ(record_of(platform),
            step_record_text(schedule_of(rule), {StepRecord::Phase::made, fall_back_2026, {}, {}}));
}

}  // namespace
}  // namespace scd
