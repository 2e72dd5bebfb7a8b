#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "simulated_machine.hpp"
#include "test_support.hpp"

namespace scd {
namespace {

constexpr std::int64_t second_ns = 1'000'000'000;

// A world of one event at a moment of the boot clock, doing `act`; it keeps
// what it saw.
struct OneEvent final : SimulatedMachine::World {
  std::optional<std::int64_t> at;
  std::function<void()> act;
  std::vector<std::pair<WallTime, WallTime>> moves;
  int rtc_writes = 0;
  std::vector<std::string> lines;

  std::optional<std::int64_t> next_event() override { return at; }
  void event_due() override {
    at.reset();
    act();
  }
  void clock_moving(const WallTime& from, const WallTime& to) override { moves.emplace_back(from, to); }
  void rtc_written() override { ++rtc_writes; }
  void logged(std::string_view line) override { lines.emplace_back(line); }
};

// The world's events come at their moment of the boot clock during a wait
// for the clock: another hand's setting ends it (clock_set), a watched zone
// file replaced ends it (zone_replaced), a suspend past the deadline ends it
// as reached on resume, with the clock beyond; an event after the deadline
// waits.
TEST(SimulatedWorld, EventsComeDuringAWaitAtTheirMoment) {
  const WallTime start = test::at(2026, 10, 25, 2, 0, 0);
  const WallTime deadline = test::at(2026, 10, 25, 3, 0, 0);
  struct Case {
    const char* what;
    std::int64_t at_ns;  // boot clock
    std::function<void(SimulatedMachine&)> act;
    WaitEnd end;
    std::string clock_after;
  };
  const Case cases[] = {
      {"another hand sets the clock", 600 * second_ns,
       [](SimulatedMachine& p) { p.set_clock_by_other_hand(test::at(2026, 10, 25, 1, 0, 0)); }, WaitEnd::clock_set,
       "2026-10-25 01:00:00.000"},
      {"the watched zone file replaced", 60 * second_ns,
       [](SimulatedMachine& p) { p.replace_zone_file_now("Test/Berlin", {}); }, WaitEnd::zone_replaced,
       "2026-10-25 02:01:00.000"},
      {"another zone file replaced", 60 * second_ns,
       [](SimulatedMachine& p) { p.replace_zone_file_now("Test/London", {}); }, WaitEnd::reached,
       "2026-10-25 03:00:00.000"},
      {"a suspend across the deadline", 1800 * second_ns, [](SimulatedMachine& p) { p.pass_time(7200 * second_ns); },
       WaitEnd::reached, "2026-10-25 04:30:00.000"},
      {"an event after the deadline", 7200 * second_ns,
       [](SimulatedMachine& p) { p.set_clock_by_other_hand(test::at(2026, 10, 25, 1, 0, 0)); }, WaitEnd::reached,
       "2026-10-25 03:00:00.000"},
  };
  for (const Case& c : cases) {
    SimulatedMachine platform(start);
    ASSERT_EQ(platform.watch_zone_file("/usr/share/zoneinfo", "Test/Berlin"), 0);
    OneEvent world;
    world.at = c.at_ns;
    world.act = [&] { c.act(platform); };
    platform.drive_with(&world);
    WaitEnd end = WaitEnd::reached;
    ASSERT_EQ(platform.wait_for_clock(deadline, end), 0) << c.what;
    EXPECT_EQ(end, c.end) << c.what;
    EXPECT_EQ(test::text_of(platform.clock()), c.clock_after) << c.what;
  }
}

// A delay lasts its time on the boot clock whatever another hand does to
// the clock meanwhile; the world sees the setting, and a crash it throws
// ends the delay there.
TEST(SimulatedWorld, ADelayLastsItsBootTimeAcrossSettings) {
  SimulatedMachine platform(test::at(2026, 10, 25, 2, 0, 0));
  OneEvent world;
  world.at = 3600 * second_ns;
  world.act = [&] { platform.set_clock_by_other_hand(test::at(2026, 10, 25, 1, 0, 0)); };
  platform.drive_with(&world);
  ASSERT_EQ(platform.delay_milliseconds(86'400'000), 0);
  EXPECT_EQ(test::text_of(platform.clock()), "2026-10-26 00:00:00.000");
  EXPECT_EQ(platform.boot_clock(), 86'400 * second_ns);
  ASSERT_EQ(world.moves.size(), 1u);
  EXPECT_EQ(test::text_of(world.moves[0].first), "2026-10-25 03:00:00.000");

  world.at = platform.boot_clock() + 10 * second_ns;
  world.act = [] { throw SimulatedCrash{}; };
  EXPECT_THROW(platform.delay_milliseconds(60'000), SimulatedCrash);
  EXPECT_EQ(test::text_of(platform.clock()), "2026-10-26 00:00:10.000");
}

// The events a test arranges at moments of the clock come on the world's
// timeline, each at its moment as the clock then reads, after the world's
// settings too; one during a delay does not end it, and a watched zone
// file replaced then ends the next wait at once.
TEST(SimulatedWorld, ArrangedEventsComeOnTheWorldsTimeline) {
  SimulatedMachine platform(test::at(2026, 10, 25, 2, 0, 0));
  ASSERT_EQ(platform.watch_zone_file("/usr/share/zoneinfo", "Test/Berlin"), 0);
  OneEvent world;
  world.at = 600 * second_ns;
  world.act = [&] { platform.set_clock_by_other_hand(test::at(2026, 10, 25, 1, 10, 0)); };
  platform.drive_with(&world);
  platform.set_clock_by_other_hand_at(test::at(2026, 10, 25, 2, 20, 0), test::at(2026, 10, 25, 5, 0, 0));
  platform.replace_zone_file_at(test::at(2026, 10, 25, 5, 0, 30), "Test/Berlin", {});
  const WallTime deadline = test::at(2026, 10, 25, 6, 0, 0);
  WaitEnd end = WaitEnd::reached;
  ASSERT_EQ(platform.wait_for_clock(deadline, end), 0);
  EXPECT_EQ(end, WaitEnd::clock_set);
  EXPECT_EQ(test::text_of(platform.clock()), "2026-10-25 01:10:00.000") << "the world's setting first";
  ASSERT_EQ(platform.wait_for_clock(deadline, end), 0);
  EXPECT_EQ(end, WaitEnd::clock_set);
  EXPECT_EQ(test::text_of(platform.clock()), "2026-10-25 05:00:00.000");
  EXPECT_EQ(platform.delays().back(), 70 * 60'000) << "from 01:10 until the clock read 02:20";
  ASSERT_EQ(platform.delay_milliseconds(60'000), 0);
  EXPECT_EQ(test::text_of(platform.clock()), "2026-10-25 05:01:00.000");
  ASSERT_EQ(platform.wait_for_clock(deadline, end), 0);
  EXPECT_EQ(end, WaitEnd::zone_replaced);
  EXPECT_EQ(platform.delays().back(), 0);
}

// A crash planned just after an effect comes once the effect is made (the
// record replaced, the clock stepped), one planned before it leaves the old;
// the process's end drops its lock and its watch.
TEST(SimulatedWorld, ACrashJustAfterAnEffectAndTheProcessEnd) {
  SimulatedMachine platform(test::at(2026, 10, 25, 2, 0, 0));
  StateDirectoryFound found;
  ASSERT_EQ(platform.open_state_directory("/var/lib/seasonal-clock-daemon", found), 0);
  ASSERT_EQ(platform.replace_state_file("record", "old"), 0);
  platform.crash_after_effect_made(0);
  EXPECT_THROW(platform.replace_state_file("record", "new"), SimulatedCrash);
  EXPECT_EQ(platform.state_files().at("record"), "new");
  platform.crash_after_effects(0);
  EXPECT_THROW(platform.replace_state_file("record", "newer"), SimulatedCrash);
  EXPECT_EQ(platform.state_files().at("record"), "new");
  platform.crash_after_effect_made(0);
  EXPECT_THROW(platform.step_clock(-3600 * second_ns), SimulatedCrash);
  EXPECT_EQ(test::text_of(platform.clock()), "2026-10-25 01:00:00.000");

  ASSERT_EQ(platform.watch_zone_file("/usr/share/zoneinfo", "Test/Berlin"), 0);
  platform.crash_after_effects(0);
  platform.end_process();
  EXPECT_FALSE(platform.state_directory_open());
  EXPECT_TRUE(platform.watched_zone_file().empty());
  EXPECT_EQ(platform.step_clock(3600 * second_ns), 0) << "no crash planned for the next process";
}

// A crash planned before a call comes at any call, a reading too.
TEST(SimulatedWorld, ACrashBeforeAnyCall) {
  SimulatedMachine platform(test::at(2026, 10, 25, 2, 0, 0));
  platform.crash_before_call(2);
  WallTime now;
  EXPECT_EQ(platform.read_clock(now), 0);
  platform.log_line("<6>one");
  EXPECT_THROW(platform.read_clock(now), SimulatedCrash);
  EXPECT_EQ(platform.read_clock(now), 0) << "once";
  EXPECT_EQ(platform.log().size(), 1u);
}

}  // namespace
}  // namespace scd
