/*
 * Checks the calendar arithmetic and the wall-clock arithmetic built beside it. Day counts and
 * weekdays are compared with std::chrono as an independent reference, on both sides of 1970.
 * Conversions between civil and wall time have to undo each other, and sums and differences of
 * times have to carry nanoseconds correctly for either sign.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "calendar/civil_time.hpp"
#include "calendar/wall_time.hpp"

namespace scd {
namespace {

TEST(Civil, DayCountsAgreeWithTheStandardCalendar) {
  using namespace std::chrono;
  // 7 and 400 share no factor, so the 1,543 sampled years meet every place in the 400-year leap
  // cycle, century years included.
  for (int y = -400; y <= 10'400; y += 7) {
    for (unsigned m = 1; m <= 12; ++m) {
      const year_month_day date{year{y}, month{m}, day{1}};
      const std::int64_t expected = sys_days{date}.time_since_epoch().count();
      ASSERT_EQ(days_from_civil(y, static_cast<int>(m), 1), expected) << y << "-" << m;
      const CivilDate back = civil_from_days(expected);
      ASSERT_EQ(back.year, y);
      ASSERT_EQ(back.month, static_cast<int>(m));
      ASSERT_EQ(back.day, 1);
    }
  }
}

TEST(Civil, WeekdaysAgreeWithTheStandardCalendar) {
  using namespace std::chrono;
  // The stride of 92 days is one more than 13 weeks, so each round moves on one weekday and all
  // seven come up before and after day 0.
  for (std::int64_t d = -3'000; d <= 3'000; d += 7 * 13 + 1) {
    EXPECT_EQ(weekday_of_days(d), static_cast<int>(weekday{sys_days{days{d}}}.c_encoding())) << d;
  }
  struct Case {
    std::int64_t count;
    int weekday;
  };
  // Here count 0 is weekday 0, and negative counts must wrap upwards: -8 gives 6, where C++'s %
  // alone would give -1. The first entry names Case so that the list's element type can be
  // deduced.
  for (const Case c : {Case{0, 0}, {6, 6}, {7, 0}, {13, 6}, {-1, 6}, {-7, 0}, {-8, 6}}) {
    EXPECT_EQ(weekday_of(c.count), c.weekday) << c.count;
  }
}

TEST(Civil, DaysOutsideTheMonthCountFromTheFirst) {
  EXPECT_EQ(days_from_civil(1996, 4, 35), days_from_civil(1996, 5, 5));
  EXPECT_EQ(days_from_civil(1996, 4, 0), days_from_civil(1996, 3, 31));
  // Day 1 less 30 days: 29 of them cross the leap February to 1 February, and one more gives 31
  // January.
  EXPECT_EQ(days_from_civil(1996, 3, -29), days_from_civil(1996, 1, 31));
}

TEST(Civil, CivilTimeAndWallTimeAreInverse) {
  // The epoch, the second before it, a leap day, the last second of 9999 and the first of year 1.
  for (std::int64_t seconds : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{951'782'400},
                               std::int64_t{253'402'300'799}, std::int64_t{-62'135'596'800}}) {
    const WallTime time{seconds, 123'456'789};
    const WallTime back = wall_time_of(civil_time_of(time));
    EXPECT_EQ(back.seconds, time.seconds);
    EXPECT_EQ(back.nanoseconds, time.nanoseconds);
  }
  const CivilTime leap_day = civil_time_of({951'782'400 + 3723, 0});  // 2000-02-29 01:02:03
  EXPECT_EQ(leap_day.year, 2000);
  EXPECT_EQ(leap_day.month, 2);
  EXPECT_EQ(leap_day.day, 29);
  EXPECT_EQ(leap_day.hour, 1);
  EXPECT_EQ(leap_day.minute, 2);
  EXPECT_EQ(leap_day.second, 3);
}

// The clock's two parts carried either way, and spans exact where a count
// of nanoseconds would overflow.
TEST(WallTimeArithmetic, CarriesTheNanosecondsIntoTheSeconds) {
  using std::chrono::nanoseconds;
  struct Case {
    WallTime time;
    nanoseconds by;
    WallTime moved;
  };
  const Case cases[] = {
      {{10, 900'000'000}, nanoseconds{200'000'000}, {11, 100'000'000}},
      {{10, 100'000'000}, nanoseconds{-200'000'000}, {9, 900'000'000}},
      {{0, 0}, nanoseconds{-1}, {-1, 999'999'999}},
      {{0, 0}, nanoseconds{-3'000'000'001}, {-4, 999'999'999}},
      {{-5, 500'000'000}, std::chrono::seconds{3600}, {3595, 500'000'000}},
  };
  for (const Case& c : cases) {
    const WallTime moved = c.time + c.by;
    EXPECT_EQ(moved, c.moved) << c.time.seconds << " " << c.by.count();
    // The span may come back as {1, -800'000'000} for a move of 200 ms; it still has to equal {0,
    // 200'000'000}.
    EXPECT_EQ(moved - c.time, (ClockOffset{0, c.by.count()})) << c.time.seconds << " " << c.by.count();
  }
  const WallTime year_1{-62'135'596'800, 1};
  const WallTime year_9999{253'402'300'799, 0};
  // About 3.2e20 ns, where a signed 64-bit count ends near 9.2e18.
  EXPECT_EQ(year_9999 - year_1, (ClockOffset{315'537'897'598, 999'999'999}));
  EXPECT_EQ(year_1 + (year_9999 - year_1), year_9999);
  EXPECT_LT(year_1, year_9999);
  EXPECT_LT((WallTime{7, 1}), (WallTime{7, 2}));
}

// Offsets compare by their span, whichever sign each part came with.
TEST(WallTimeArithmetic, OffsetsCompareByTheirSpan) {
  EXPECT_EQ((ClockOffset{5, -1}), (ClockOffset{4, 999'999'999}));
  EXPECT_EQ((ClockOffset{-1, 999'999'999}), (ClockOffset{0, -1}));
  EXPECT_LT((ClockOffset{0, -1}), ClockOffset{});
  // -12 s plus 1.25 s is -10.75 s, so the greater span has the smaller seconds part.
  EXPECT_GT((ClockOffset{-12, 1'250'000'000}), (ClockOffset{-11, 0}));
  EXPECT_NE((ClockOffset{1, 0}), (ClockOffset{0, 1}));
  EXPECT_EQ(-(ClockOffset{-13, 750'000'000}), (ClockOffset{12, 250'000'000}));
}

}  // namespace
}  // namespace scd
