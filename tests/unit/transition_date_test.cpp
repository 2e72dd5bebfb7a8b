/*
 * Checks day_of_month, which turns a year, month, selector and weekday into a day number: against
 * std::chrono for eight centuries, against a table of worked dates, and with months it has to
 * refuse. A positive selector counts that weekday from the start of the month, a negative one from
 * its end, and 0 takes the last argument as the day itself.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "calendar/transition_date.hpp"
#include "test_support.hpp"

namespace scd {
namespace {

// Every month of 1601 to 2400, every weekday, selectors 1 to 4 and -1 to -4,
// against the standard library's calendar.
TEST(DayOfMonth, AgreesWithTheStandardCalendarFor1601To2400) {
  using namespace std::chrono;
  for (int y = 1601; y <= 2400; ++y) {
    for (unsigned m = 1; m <= 12; ++m) {
      for (unsigned wd = 0; wd <= 6; ++wd) {
        const auto s16 = [](auto v) { return static_cast<int>(v); };
        // Selectors stop at 4 because a month has at least 28 days: the first four of a weekday
        // exist in each month, a fifth does not.
        for (unsigned n = 1; n <= 4; ++n) {
          const year_month_day expected{sys_days{year_month_weekday{year{y}, month{m}, weekday{wd}[n]}}};
          ASSERT_EQ(day_of_month(s16(y), s16(m), s16(n), s16(wd)), static_cast<int>(unsigned{expected.day()}))
              << y << "-" << m << " weekday " << wd << " #" << n;
        }
        const sys_days last{year_month_weekday_last{year{y}, month{m}, weekday_last{weekday{wd}}}};
        for (int n = 1; n <= 4; ++n) {
          // Going back from the last one stays inside the month: the last falls on day 22 or
          // later, so three weeks before it is day 1 at the earliest.
          const year_month_day expected{last - days{7 * (n - 1)}};
          ASSERT_EQ(day_of_month(s16(y), s16(m), s16(-n), s16(wd)), static_cast<int>(unsigned{expected.day()}))
              << y << "-" << m << " weekday " << wd << " #-" << n;
        }
      }
    }
  }
}

TEST(DayOfMonth, WorkedExamplesAndEdges) {
  struct Case {
    int year, month, week, day, expected;
    const char* what;
  };
  // Results are not clamped to the month. April 1996 has Sundays from 7 to 28, so selector 5 gives
  // 7 + 28 = 35 and -5 gives 28 - 28 = 0.
  const Case cases[] = {
      {1996, 4, 1, 0, 7, "first Sunday of April 1996"},
      {1996, 10, -1, 0, 27, "last Sunday of October 1996"},
      {2007, 3, 2, 0, 11, "second Sunday of March 2007"},
      {2007, 11, 1, 0, 4, "first Sunday of November 2007"},
      {2023, 1, 1, 0, 1, "first Sunday of January 2023: month 13 of 2022"},
      {1996, 2, 1, 0, 4, "first Sunday of February 1996"},
      {2000, 2, -1, 2, 29, "last Tuesday of February 2000 (leap, multiple of 400)"},
      {2024, 2, -1, 4, 29, "last Thursday of February 2024"},
      {1996, 2, -1, 4, 29, "last Thursday of February 1996"},
      {1900, 2, -1, 3, 28, "last Wednesday of February 1900 (not leap)"},
      {2100, 2, -1, 0, 28, "last Sunday of February 2100 (not leap)"},
      {2023, 2, -1, 2, 28, "last Tuesday of February 2023"},
      {1996, 3, -1, 0, 31, "last Sunday of March 1996, the final day"},
      {1999, 10, -1, 0, 31, "last Sunday of October 1999, the final day"},
      {2021, 10, -2, 0, 24, "second-last Sunday of October 2021"},
      {1996, 4, 1, 7, 7, "weekday 7 acts as Sunday"},
      {1996, 4, 1, -7, 7, "weekday -7 acts as Sunday"},
      {1996, 4, 1, -1, 6, "weekday -1 acts as Saturday"},
      {2023, 1, 5, 0, 29, "fifth Sunday of January 2023"},
      {2023, 1, -5, 0, 1, "fifth-last Sunday of January 2023"},
      {1996, 4, 5, 0, 35, "fifth Sunday of April 1996 lies past the month"},
      {1996, 4, -5, 0, 0, "fifth-last Sunday of April 1996 lies before the month"},
      {1996, 4, 0, 15, 15, "selector 0: the day itself"},
      {1996, 13, 0, 5, 5, "selector 0 reads no month length"},
  };
  for (const Case& c : cases) EXPECT_EQ(day_of_month(c.year, c.month, c.week, c.day), c.expected) << c.what;
}

// Readers keep months to 1 .. 12: another is the program's fault (status 70).
TEST(DayOfMonth, MonthOutsideTheTableIsAnInternalFailure) {
  for (int m : {0, 13, -1}) {
    const int month = m;
    // The selector has to be other than 0 here: with 0 the month length is not read, and month 13
    // would return normally, as in the table above.
    auto end = test::end_of([&] { day_of_month(1996, month, 1, 0); });
    ASSERT_TRUE(end) << month;
    EXPECT_EQ(end->exit_status(), 70);
  }
}

}  // namespace
}  // namespace scd
