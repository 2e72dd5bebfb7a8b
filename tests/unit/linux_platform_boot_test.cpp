#include <gtest/gtest.h>

#include <string>

#include "platform/linux/linux_platform.hpp"
#include "step/step_under_way.hpp"

namespace scd {
namespace {

// On the kernel of the machine that runs the tests: the boot's id is one the
// record can hold, the same at each reading; the clock's offset from the boot
// clock, read twice, has not moved (nobody sets this machine's clock here).
TEST(LinuxPlatformBoot, TheBootsIdAndTheClocksOffset) {
  LinuxPlatform platform;
  std::string first;
  std::string second;
  ASSERT_EQ(platform.boot_id(first), 0);
  ASSERT_EQ(platform.boot_id(second), 0);
  EXPECT_TRUE(is_boot_id(first)) << first;
  EXPECT_EQ(first, second);
  EXPECT_EQ(first.size(), 36u) << first;

  ClockOffset before;
  ClockOffset now;
  ASSERT_EQ(platform.read_clock_offset(before), 0);
  ASSERT_EQ(platform.read_clock_offset(now), 0);
  EXPECT_EQ(clock_since(before, now, 3600), ClockSince::unmoved);
}

}  // namespace
}  // namespace scd
