#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.hpp"
#include "transition/serviceable_rule.hpp"

namespace scd {
namespace {

// Rules whose two shifts the cycle could not both make every year are
// refused at start, saying why and where; every rule in use today passes.
TEST(ServiceableRule, RulesTheCycleCannotServeAreRefused) {
  struct Case {
    const char* rule;
    const char* message;  // empty: served
  };
  const Case cases[] = {
      {"", ""},
      {"CET-1CEST,M3.5.0,M10.5.0/3", ""},
      {"AES-10AED,10,1,0,7200,4,1,0,10800,3600", ""},
      {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", ""},
      {"AAA3BBB,M12.5.6/25,M6.1.0", ""},
      {"AAA3BBB,M1.1.0/-167,M1.1.0/-100", ""},
      {"AAA0BBB,1,-9,0,3600", ""},
      // The clock, moved forward to 02:00, already reads the end.
      {"EST5EDT,4,1,0,3600,4,1,0,7200,3600",
       "the rule cannot be served: daylight time of zero length: the clock, moved forward, already reads the end (the "
       "start at 2000-04-02 01:00:00, then the end at 2000-04-02 02:00:00)"},
      {"AAA3BBB,M3.5.0/2,M3.5.1/2",
       "the rule cannot be served: daylight time lasts no longer than the day's pause after the start "
       "(the start at 2000-03-26 02:00:00, then the end at 2000-03-27 02:00:00)"},
      {"AAA3BBB,M3.1.0/167,M3.2.0/0",
       "the rule cannot be served: daylight time of zero length: the clock, moved forward, already reads the end (the "
       "start at 2000-03-11 23:00:00, then the end at 2000-03-12 00:00:00)"},
      {"AAA0BBB,4,0,10,3600,4,0,10,3600,3600",
       "the rule cannot be served: start and end fall at the same instant (the start at 2000-04-10 01:00:00, then the "
       "end at 2000-04-10 01:00:00)"},
      // The last Sunday of March against a fixed day: 2002's comes after the 28th.
      {"EST5EDT,3,-1,0,3600,3,0,28,7200,3600",
       "the rule cannot be served: start and end change order between years (the end at 2001-03-28 02:00:00, then the "
       "end at 2002-03-28 02:00:00)"},
      // The end a day and the shift after the start: the pause ends at that very instant.
      {"AAA0BBB,4,0,10,3600,4,0,11,7200,3600",
       "the rule cannot be served: daylight time lasts no longer than the day's pause after the start "
       "(the start at 2000-04-10 01:00:00, then the end at 2000-04-11 02:00:00)"},
      {"AAA0BBB,4,0,10,3600,4,0,11,7201,3600", ""},
      // Standard time a day less the shift after the end: the same the other way.
      {"AAA0BBB,4,0,11,3600,4,0,10,7200,3600",
       "the rule cannot be served: standard time lasts no longer than the day's pause after the end "
       "(the end at 2000-04-10 02:00:00, then the start at 2000-04-11 01:00:00)"},
      {"AAA0BBB,4,0,11,3601,4,0,10,7200,3600", ""},
  };
  for (const Case& c : cases) {
    const auto end = test::end_of([&] { check_serviceable(test::schedule_read(c.rule), {}); });
    if (c.message[0] == '\0') {
      EXPECT_FALSE(end) << c.rule << ": " << end->message();
      continue;
    }
    ASSERT_TRUE(end) << c.rule;
    EXPECT_EQ(end->exit_status(), 2) << c.rule;
    EXPECT_STREQ(end->message(), c.message) << c.rule;
  }
}

// A zone's listed changes after the reading are judged each with its own
// shift, and the last of them against the yearly rule's next transition;
// those before the reading are history.
TEST(ServiceableRule, ListedChangesAfterTheReadingAreJudgedToo) {
  const TimeZoneRule berlin = test::rule_of("CET-1CEST,M3.5.0,M10.5.0/3");
  const std::int64_t t = test::at(2027, 6, 1, 0, 0, 0).seconds;
  constexpr std::int32_t day = 86'400;
  const WallTime new_year = test::at(2027, 1, 1, 0, 0, 0);
  struct Case {
    const char* what;
    std::vector<ListedChange> changes;
    bool yearly;
    WallTime reading;
    const char* message;  // empty: served
  };
  const Case cases[] = {
      {"a day and the shift apart, one second more", {{t, 3600}, {t + day + 3601, -3600}}, false, new_year, ""},
      {"a day and the shift apart",
       {{t, 3600}, {t + day + 3600, -3600}},
       false,
       new_year,
       "the rule cannot be served: daylight time lasts no longer than the day's pause after the start (the start at "
       "2027-06-01 00:00:00, then the end at 2027-06-02 01:00:00)"},
      {"back, then forward a day less the shift after",
       {{t, -3600}, {t + day - 3600, 3600}},
       false,
       new_year,
       "the rule cannot be served: standard time lasts no longer than the day's pause after the end (the end at "
       "2027-06-01 00:00:00, then the start at 2027-06-01 23:00:00)"},
      {"the same pair before the reading",
       {{t, -3600}, {t + day - 3600, 3600}},
       false,
       test::at(2027, 6, 1, 0, 0, 0),
       ""},
      {"two steps forward, a month apart (a zone moving east)", {{t, 3600}, {t + 30 * day, 3600}}, false, new_year, ""},
      {"a day forward, then back two days later", {{t, day}, {t + 3 * day, -day}}, false, new_year, ""},
      {"the last change against the yearly end after it",
       {{test::at(2027, 10, 30, 3, 0, 0).seconds, 3600}},
       true,
       new_year,
       "the rule cannot be served: daylight time lasts no longer than the day's pause after the start (the start at "
       "2027-10-30 03:00:00, then the end at 2027-10-31 03:00:00)"},
      {"the last change, then the yearly rule a month on",
       {{test::at(2027, 10, 1, 3, 0, 0).seconds, 3600}},
       true,
       new_year,
       ""},
  };
  for (const Case& c : cases) {
    const TransitionSchedule rule = test::with_listed(berlin, c.changes, c.yearly);
    const auto end = test::end_of([&] { check_serviceable(rule, c.reading); });
    if (c.message[0] == '\0') {
      EXPECT_FALSE(end) << c.what << ": " << end->message();
      continue;
    }
    ASSERT_TRUE(end) << c.what;
    EXPECT_EQ(end->exit_status(), 2) << c.what;
    EXPECT_STREQ(end->message(), c.message) << c.what;
  }
}

}  // namespace
}  // namespace scd
