#include <gtest/gtest.h>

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
    sleep_for_seconds(platform, c.seconds);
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
  auto end = test::end_of([&] { sleep_for_seconds(platform, -2'147'484); });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->exit_status(), 12);
  EXPECT_TRUE(platform.delays().empty());
}

}  // namespace
}  // namespace scd
