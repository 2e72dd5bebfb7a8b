/*
 * Runs change_time on a simulated platform and checks the clock it leaves and the failures it
 * raises. A table of starting times, signed shifts in seconds and expected results goes through
 * both ways of moving the clock, which have to agree to the nanosecond. Injected errors then make
 * the reading or the setting fail, and the clock has to stay where it was. Each run builds its own
 * platform, so the recorded settings and injected errors of one don't reach the next.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "clock/clock.hpp"
#include "platform/simulated/simulated_platform.hpp"
#include "test_support.hpp"

namespace scd {
namespace {

TEST(ChangeTime, MovesTheTimeOfDayByExactlyTheShift) {
  struct Case {
    WallTime from;
    // Signed 16 bits, and the table goes to both ends: 32,767 s is 9:06:07, which takes 12:00:00
    // to 21:06:07, and -32,768 s is 9:06:08, which takes it back to 02:53:52.
    std::int16_t shift;
    WallTime to;
  };
  using test::at;
  const Case cases[] = {
      {at(1996, 4, 7, 2, 0, 0), 3600, at(1996, 4, 7, 3, 0, 0)},
      {at(1996, 4, 7, 2, 0, 0), -3600, at(1996, 4, 7, 1, 0, 0)},
      {at(1996, 4, 7, 1, 59, 59), 1, at(1996, 4, 7, 2, 0, 0)},
      {at(1996, 4, 7, 1, 59, 30), 30, at(1996, 4, 7, 2, 0, 0)},
      {at(1996, 4, 7, 10, 30, 0), 1800, at(1996, 4, 7, 11, 0, 0)},
      {at(1996, 4, 7, 3, 0, 5), -10, at(1996, 4, 7, 2, 59, 55)},
      {at(1996, 4, 7, 5, 40, 0), -1800, at(1996, 4, 7, 5, 10, 0)},
      {at(1996, 4, 7, 5, 10, 0), -1800, at(1996, 4, 7, 4, 40, 0)},
      {at(1996, 4, 7, 4, 0, 0), -5400, at(1996, 4, 7, 2, 30, 0)},
      {at(1996, 4, 7, 4, 0, 0), 0, at(1996, 4, 7, 4, 0, 0)},
      {at(1996, 4, 7, 22, 30, 0), 3600, at(1996, 4, 7, 23, 30, 0)},
      {at(1996, 4, 7, 1, 30, 0), -3600, at(1996, 4, 7, 0, 30, 0)},
      {at(1996, 4, 7, 0, 0, 0), -1, at(1996, 4, 6, 23, 59, 59)},
      {at(1996, 4, 7, 12, 0, 0), 32'767, at(1996, 4, 7, 21, 6, 7)},
      {at(1996, 4, 7, 12, 0, 0), -32'768, at(1996, 4, 7, 2, 53, 52)},
      // Across midnight the date rolls: month ends, year ends, leap days.
      {at(1996, 4, 30, 23, 30, 0), 3600, at(1996, 5, 1, 0, 30, 0)},
      {at(1996, 4, 30, 23, 30, 0), 1800, at(1996, 5, 1, 0, 0, 0)},  // hour 24 exactly
      {at(1996, 4, 30, 23, 0, 0), 3600, at(1996, 5, 1, 0, 0, 0)},
      {at(1996, 5, 1, 0, 30, 0), -3600, at(1996, 4, 30, 23, 30, 0)},
      {at(1996, 12, 31, 23, 59, 59), 1, at(1997, 1, 1, 0, 0, 0)},
      {at(1997, 1, 1, 0, 0, 0), -3600, at(1996, 12, 31, 23, 0, 0)},
      {at(1996, 2, 28, 22, 0, 0), 7200, at(1996, 2, 29, 0, 0, 0)},
      {at(1997, 2, 28, 22, 0, 0), 7200, at(1997, 3, 1, 0, 0, 0)},
      {at(2000, 3, 1, 8, 0, 0), -32'768, at(2000, 2, 29, 22, 53, 52)},
      {at(1, 1, 1, 0, 30, 0), -3600, at(0, 12, 31, 23, 30, 0)},
      {at(9999, 12, 31, 23, 30, 0), 3600, at(10'000, 1, 1, 0, 30, 0)},
  };
  // One kernel step by the difference, or, where the kernel cannot, a
  // reading and a setting: the same clock either way.
  for (const Case& c : cases) {
    for (const bool read_and_set : {false, true})
      for (std::int32_t nanoseconds : {0, 250'000'000, 999'999'999}) {
        // The last sub-second value is one nanosecond short of a full second, so any rounding or
        // stray carry would show as a wrong second.
        SimulatedPlatform platform({c.from.seconds, nanoseconds});
        // Refusing the kernel's step with EOPNOTSUPP forces the reading and setting instead.
        if (read_and_set) platform.fail_steps_with(EOPNOTSUPP);
        change_time(platform, c.shift);
        // One change of the clock either way, the shift of 0 included; a second one could leave
        // the right time and still be wrong.
        ASSERT_EQ(platform.settings().size(), 1u);
        EXPECT_EQ(platform.clock().seconds, c.to.seconds) << c.from.seconds << " shifted by " << c.shift;
        EXPECT_EQ(platform.clock().nanoseconds, nanoseconds) << "the sub-second part goes back unchanged";
      }
  }
}

TEST(ChangeTime, FailedReadOrSetRaisesAClockFailure11) {
  SimulatedPlatform unreadable(test::at(1996, 4, 7, 1, 0, 0));
  unreadable.fail_reads_with(EIO);
  auto end = test::end_of([&] { change_time(unreadable, 3600); });
  // The lines below dereference end, so the test has to stop here if nothing was raised.
  ASSERT_TRUE(end);
  EXPECT_EQ(end->exit_status(), 11);
  EXPECT_STREQ(end->message(), "cannot read the clock: Input/output error");
  EXPECT_TRUE(unreadable.settings().empty()) << "nothing is set after a failed read";
  EXPECT_EQ(unreadable.clock().seconds, test::at(1996, 4, 7, 1, 0, 0).seconds);

  SimulatedPlatform unsettable(test::at(1996, 4, 7, 1, 0, 0));
  unsettable.fail_sets_with(EPERM);
  end = test::end_of([&] { change_time(unsettable, 3600); });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->exit_status(), 11);
  // Exit status 11 is the same for both failures; only the message tells a failed setting from a
  // failed reading.
  EXPECT_STREQ(end->message(), "cannot set the clock: Operation not permitted");
  EXPECT_EQ(unsettable.clock().seconds, test::at(1996, 4, 7, 1, 0, 0).seconds);
}

}  // namespace
}  // namespace scd
