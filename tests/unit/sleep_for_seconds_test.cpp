#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "calendar/sleep_for_seconds.hpp"
#include "platform/simulated_platform.hpp"
#include "test_support.hpp"

namespace scd {
namespace {

TEST(SleepForSeconds, ChunksAndAlwaysOneLastDelay) {
  struct Case {
    std::int32_t seconds;
    std::vector<std::int32_t> delays;
  };
  const std::int32_t chunk = 2'147'483'000;
  const Case cases[] = {
      {0, {0}},
      {1, {1000}},
      {-1, {-1000}},
      {2'147'483, {chunk}},
      {2'147'484, {chunk, 1000}},
      {4'294'966, {chunk, chunk}},
      {8'640'000, {chunk, chunk, chunk, chunk, 50'068'000}},
      {-2'147'483, {-chunk}},
      {2'147'483'647, std::vector<std::int32_t>(1000, chunk)},  // 1000 chunks hold 2'147'483'000 s
  };
  for (const Case& c : cases) {
    SimulatedPlatform platform;
    EXPECT_EQ(sleep_for_seconds(platform, c.seconds, platform.clock()), WaitEnd::reached);
    if (c.seconds == 2'147'483'647) {
      ASSERT_EQ(platform.delays().size(), 1001u);
      EXPECT_EQ(platform.delays().back(), 647'000);
      continue;
    }
    EXPECT_EQ(platform.delays(), c.delays) << c.seconds;
    const std::int64_t advanced = c.seconds > 0 ? c.seconds : 0;
    EXPECT_EQ(platform.clock().seconds, advanced) << c.seconds;
  }
}

TEST(SleepForSeconds, MillisecondsBeyond32BitsRaiseTheOverflowCondition) {
  SimulatedPlatform platform;
  auto end = test::end_of([&] { sleep_for_seconds(platform, -2'147'484, platform.clock()); });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->exit_status(), 12);
  EXPECT_TRUE(platform.delays().empty());
}

// The sleep ends when the clock reads the instant counted from the reading,
// chunk by chunk on the clock itself: time already gone since the reading
// is not slept again.
TEST(SleepForSeconds, EndsWhenTheClockReadsTheInstant) {
  const WallTime reading = test::at(1996, 1, 15, 9, 30, 0, 250);
  SimulatedPlatform platform({reading.seconds + 2, reading.nanoseconds});  // two seconds went by since the reading
  EXPECT_EQ(sleep_for_seconds(platform, 7'140'600, reading), WaitEnd::reached);
  EXPECT_EQ(platform.delays(), (std::vector<std::int32_t>{2'147'481'000, 2'147'483'000, 2'147'483'000, 698'151'000}));
  EXPECT_EQ(platform.clock().seconds, test::at(1996, 4, 7, 1, 0, 0).seconds);
  EXPECT_EQ(platform.clock().nanoseconds, 250'000'000);
}

// Someone else sets the clock: the sleep ends there, whichever chunk it was
// in, and says so; a wait the system refuses ends the program (status 11),
// never reaching a step.
TEST(SleepForSeconds, AClockSetOrAFailedWaitEndsTheSleep) {
  const WallTime reading = test::at(1996, 1, 15, 9, 30, 0);
  for (const std::int64_t after : {std::int64_t{60}, std::int64_t{3'000'000}, std::int64_t{7'140'599}}) {
    SimulatedPlatform platform(reading);
    platform.set_clock_during_wait({reading.seconds + after, 0}, test::at(2027, 7, 15, 12, 0, 0));
    EXPECT_EQ(sleep_for_seconds(platform, 7'140'600, reading), WaitEnd::clock_set) << after;
    EXPECT_EQ(platform.clock().seconds, test::at(2027, 7, 15, 12, 0, 0).seconds);
    EXPECT_EQ(static_cast<std::size_t>(after / 2'147'483 + 1), platform.delays().size()) << after;
  }
  SimulatedPlatform failing(reading);
  failing.fail_delays_with(EINVAL);
  auto end = test::end_of([&] { sleep_for_seconds(failing, 60, reading); });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->exit_status(), 11);
  EXPECT_STREQ(end->message(), "cannot wait for the clock: Invalid argument");
  EXPECT_EQ(failing.clock().seconds, reading.seconds);
}

}  // namespace
}  // namespace scd
