#include <gtest/gtest.h>

#include <cstdint>

#include "platform/linux_platform.hpp"

namespace scd {
namespace {

WallTime later(WallTime time, std::int64_t milliseconds) {
  const std::int64_t nanoseconds = time.nanoseconds + milliseconds % 1000 * 1'000'000;
  time.seconds += milliseconds / 1000 + (nanoseconds < 0 ? -1 : nanoseconds / 1'000'000'000);
  time.nanoseconds = static_cast<std::int32_t>((nanoseconds % 1'000'000'000 + 1'000'000'000) % 1'000'000'000);
  return time;
}

// On the kernel of the machine that runs the tests, whose clock nobody sets
// here: the wait ends as reached, also where it checks the clocks after the
// timer ends (a wait that saw a setting where there is none would drop its
// step). Settings of the clock are tried in the virtual machine of tests/vm.
TEST(LinuxPlatformWait, EndsAsReachedWhenNobodySetsTheClock) {
  struct Case {
    const char* what;
    std::int64_t deadline_ms;  // from the reading
    bool read_by_the_waiter;   // else the reading comes from another platform
  };
  const Case cases[] = {
      {"30 ms ahead", 30, true},
      {"a second past", -1000, true},
      {"30 ms ahead, no reading of its own", 30, false},
  };
  for (const Case& c : cases) {
    LinuxPlatform waiter;
    LinuxPlatform reader;
    WallTime now{};
    ASSERT_EQ((c.read_by_the_waiter ? waiter : reader).read_clock(now), 0) << c.what;
    WaitEnd end = WaitEnd::clock_set;
    ASSERT_EQ(waiter.wait_for_clock(later(now, c.deadline_ms), end), 0) << c.what;
    EXPECT_EQ(end, WaitEnd::reached) << c.what;
    WallTime after{};
    ASSERT_EQ(reader.read_clock(after), 0) << c.what;
    const WallTime deadline = later(now, c.deadline_ms);
    EXPECT_TRUE(after.seconds > deadline.seconds ||
                (after.seconds == deadline.seconds && after.nanoseconds >= deadline.nanoseconds))
        << c.what << ": the wait ended before the clock read its deadline";
  }
}

}  // namespace
}  // namespace scd
