/*
 * Checks the conversions between day counts, calendar dates and wall times, by comparing them with
 * std::chrono and by converting there and back.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "calendar/civil_time.hpp"

namespace scd {
namespace {

TEST(Civil, DayCountsAgreeWithTheStandardCalendar) {
  using namespace std::chrono;
  // The stride of 7 shares no factor with 400, so over this range the years tested reach each
  // position in the 400-year Gregorian leap cycle.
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

TEST(Civil, DaysOutsideTheMonthCountFromTheFirst) {
  EXPECT_EQ(days_from_civil(1996, 4, 35), days_from_civil(1996, 5, 5));
  EXPECT_EQ(days_from_civil(1996, 4, 0), days_from_civil(1996, 3, 31));
  // Day 0 is the day before the first, 29 February 1996, so day -28 is 1 February and day -29 is
  // 31 January.
  EXPECT_EQ(days_from_civil(1996, 3, -29), days_from_civil(1996, 1, 31));
}

TEST(Civil, CivilTimeAndWallTimeAreInverse) {
  // At -1 the time lies before the epoch, so the day must round down, not towards zero, to give an
  // hour within the day.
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

}  // namespace
}  // namespace scd
