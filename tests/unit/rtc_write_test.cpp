#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>

#include "clock/rtc_write.hpp"
#include "platform/simulated/simulated_platform.hpp"
#include "test_support.hpp"

namespace scd {
namespace {

bool same(const RtcTime& a, const RtcTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hours == b.hours && a.minutes == b.minutes &&
         a.seconds == b.seconds && a.weekday == b.weekday && a.day_of_year == b.day_of_year;
}

// The RTC's fields of a second, weekday and day of the year included, at the
// edges that matter: the epoch, before it, a leap day, the year's last
// second, the year 2038 and the last second of 9999.
TEST(RtcTime, FieldsOfTheSecond) {
  struct Case {
    std::int64_t second;
    RtcTime fields;
  };
  const Case cases[] = {
      {0, {1970, 1, 1, 0, 0, 0, 4, 0}},
      {-1, {1969, 12, 31, 23, 59, 59, 3, 364}},
      {828'842'401, {1996, 4, 7, 2, 0, 1, 0, 97}},
      {951'825'600, {2000, 2, 29, 12, 0, 0, 2, 59}},
      {1'798'761'599, {2026, 12, 31, 23, 59, 59, 4, 364}},
      {2'147'483'648, {2038, 1, 19, 3, 14, 8, 2, 18}},
      {253'402'300'799, {9999, 12, 31, 23, 59, 59, 5, 364}},
  };
  for (const Case& c : cases) EXPECT_TRUE(same(rtc_time_of(c.second), c.fields)) << c.second;
}

// The civil calendar agrees with the C library's broken-down UTC (which the
// daemon itself never calls) over a range of seconds.
TEST(RtcTime, AgreesWithTheCLibraryCalendar) {
  for (std::int64_t second = -2'208'988'800; second < 4'102'444'800; second += 86'400 * 13 + 3'607) {
    const time_t value = static_cast<time_t>(second);
    std::tm broken{};
    ASSERT_NE(gmtime_r(&value, &broken), nullptr);
    const RtcTime expected{broken.tm_year + 1900, broken.tm_mon + 1, broken.tm_mday, broken.tm_hour,
                           broken.tm_min,         broken.tm_sec,     broken.tm_wday, broken.tm_yday};
    ASSERT_TRUE(same(rtc_time_of(second), expected)) << second;
  }
}

// The RTC is set when the clock reaches its next whole second, to that
// second; without an RTC, or with one that refuses, the outcome says so.
TEST(RtcWrite, AtTheNextWholeSecondToThatSecond) {
  SimulatedPlatform platform(test::at(1996, 4, 7, 1, 59, 59, 250));
  platform.attach_rtc();
  ASSERT_EQ(write_rtc_from_clock(platform, platform).outcome, RtcWrite::Outcome::written);
  ASSERT_EQ(platform.rtc_writes().size(), 1u);
  EXPECT_EQ(test::text_of(platform.rtc_writes()[0]), "1996-04-07 02:00:00.000");
  EXPECT_TRUE(same(platform.rtc_fields()[0], {1996, 4, 7, 2, 0, 0, 0, 97}));

  SimulatedPlatform without(test::at(1996, 4, 7, 1, 59, 59, 250));
  const RtcWrite none = write_rtc_from_clock(without, without);
  EXPECT_EQ(none.outcome, RtcWrite::Outcome::no_rtc);
  EXPECT_STREQ(none.words.data(), "no RTC");
  SimulatedPlatform refusing(test::at(1996, 4, 7, 1, 59, 59, 250));
  refusing.attach_rtc();
  refusing.fail_rtc_writes_with(EIO);
  const RtcWrite refused = write_rtc_from_clock(refusing, refusing);
  EXPECT_EQ(refused.outcome, RtcWrite::Outcome::not_written);
  EXPECT_EQ(refused.system_errno, EIO);
  EXPECT_STREQ(refused.words.data(), "RTC not written: Input/output error");
}

}  // namespace
}  // namespace scd
