/*
 * Checks how a rule text such as "EST5EDT,4,1,0,3600,10,-1,0,7200,3600" becomes a TimeZoneRule.
 * The text comes from the parameter or, when that is empty, from TZ on a simulated platform. The
 * tests go through the zone part (two names around an offset) and then the nine comma-separated
 * items, comparing the result with the default rule plus the fields a case changes. Text that
 * cannot be read as a rule ends the run, and the tests catch that ending to compare its exit
 * status and message.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/simulated_platform.hpp"
#include "test_support.hpp"
#include "tzrule/parse_time_zone.hpp"

namespace scd {
namespace {

TimeZoneRule parsed(const std::string& text) { return test::rule_of(text); }
TimeZoneRule parsed(const std::string& text, SimulatedPlatform& platform) { return test::rule_of(text, platform); }

// Starts from the defaults, so an expectation lists just the fields that differ and still checks
// that the others kept their default values. The parameter is a plain function pointer, so the
// lambdas passed in cannot capture.
TimeZoneRule rule_with(void (*change)(TimeZoneRule&)) {
  TimeZoneRule rule = default_time_zone_rule;
  change(rule);
  return rule;
}

TEST(ParseTimeZone, NoTextAndNoTzGiveTheTwelveDefaults) {
  TimeZoneRule rule;
  // A month that is no default shows that parsing overwrites the whole record instead of filling
  // gaps in it.
  rule.start_month = 99;  // whatever the record held before
  SimulatedPlatform platform;
  parse_time_zone(rule, "", platform, platform.clock());
  // Spelled out instead of using default_time_zone_rule, so that a changed default is noticed
  // here. Offsets are in tenths of an hour: 50 is five hours.
  const TimeZoneRule expected = {{'E', 'S', 'T'}, 50, {'E', 'D', 'T'}, 4, 1, 0, 3600, 10, -1, 0, 7200, 3600};
  EXPECT_EQ(rule, expected);
}

TEST(ParseTimeZone, TzIsTheRuleTextOnlyWhenTheParameterIsEmpty) {
  SimulatedPlatform platform;
  platform.set_environment("TZ", "AAA3BBB,5");
  EXPECT_EQ(parsed("", platform), rule_with([](TimeZoneRule& r) {
              r.std_name = {'A', 'A', 'A'};
              r.std_offset = 30;
              r.dst_name = {'B', 'B', 'B'};
              r.start_month = 5;
            }));
  // TZ is still set here. The parameter replaces it as a whole: items it leaves out come from the
  // defaults, not from TZ.
  EXPECT_EQ(parsed("CCC2DDD,6", platform), rule_with([](TimeZoneRule& r) {
              r.std_name = {'C', 'C', 'C'};
              r.std_offset = 20;
              r.dst_name = {'D', 'D', 'D'};
              r.start_month = 6;
            }));
  // A TZ that is set but empty counts as no rule text.
  platform.set_environment("TZ", "");
  EXPECT_EQ(parsed("", platform), default_time_zone_rule);
}

TEST(ParseTimeZone, WorkedExamples) {
  EXPECT_EQ(parsed("EST5EDT,4,1,0,3600,10,-1,0,7200,3600"), default_time_zone_rule);
  // The sign covers hours and minutes together: -1:30 is -(10 + 5) = -15 tenths.
  EXPECT_EQ(parsed("AAA-1:30BBB,3,-1,0,3600,10,-1,0,7200,3600"), rule_with([](TimeZoneRule& r) {
              r.std_name = {'A', 'A', 'A'};
              r.std_offset = -15;
              r.dst_name = {'B', 'B', 'B'};
              r.start_month = 3;
              r.start_week = -1;
            }));
}

TEST(ParseTimeZone, ZonePart) {
  struct Case {
    std::string text;
    std::string std_name;
    std::int16_t std_offset;  // tenths
    std::string dst_name;
  };
  // The first three characters are the standard name, the last three the daylight name, and
  // whatever lies between is the offset. Hours and minutes are each cut to tenths and then added:
  // 5:45 gives 50 + 7 = 57, as 45 minutes are 0.75 hours. Hours that cannot be read fall back to
  // the default 50 without an error.
  const Case cases[] = {
      {"AAA5:30BBB", "AAA", 55, "BBB"},
      {"AAA-3:30BBB", "AAA", -35, "BBB"},
      {"AAA-0:30BBB", "AAA", -5, "BBB"},  // the sign comes from the character
      {"AAA10BBB", "AAA", 100, "BBB"},
      {"AAA-7BBB", "AAA", -70, "BBB"},
      {"AAA+2BBB", "AAA", 20, "BBB"},
      {"AAA5:45BBB", "AAA", 57, "BBB"},  // the minutes' share is cut to one decimal
      {"AAA4.25BBB", "AAA", 42, "BBB"},
      {"AAA-1BBBB,", "AAA", 50, "BBB"},  // a four-letter name: "-1B" is no number, the default stays
      {"AAABBB", "AAA", 50, "BBB"},      // no offset text
      {"AAA:30BBB", "AAA", 55, "BBB"},   // no hours: the default, plus the minutes
      {"AAA 6 BBB", "AAA", 60, "BBB"},   // blanks around the offset are ignored
      {"AAA5x:3BBB", "AAA", 50, "BBB"},  // hours unreadable, 3 minutes cut to 0.0
      {"ABCDE,4", "EST", 50, "EDT"},     // a zone part shorter than six characters keeps the defaults
      {",4", "EST", 50, "EDT"},
  };
  for (const Case& c : cases) {
    const TimeZoneRule rule = parsed(c.text);
    EXPECT_EQ(std::string(rule.std_name.data(), 3), c.std_name) << c.text;
    EXPECT_EQ(rule.std_offset, c.std_offset) << c.text;
    EXPECT_EQ(std::string(rule.dst_name.data(), 3), c.dst_name) << c.text;
  }
}

TEST(ParseTimeZone, OffsetBeyondThreeDigitsRaisesTheOverflowCondition) {
  // 99.9 hours are 999 tenths and 59 minutes, 0.98 hours, are cut to 9. The sum, 1008, needs a
  // fourth digit. This ends with status 12, unlike the status 2 of a malformed item.
  auto end = test::end_of([] { parsed("AAA99.9:59BBB"); });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->exit_status(), 12);
}

TEST(ParseTimeZone, RuleItems) {
  struct Case {
    std::string text;
    TimeZoneRule expected;
  };
  // An item that is missing, empty or all blanks keeps its default but still counts as a position,
  // so nine commas lead to the shift. Blanks around a number are dropped, and a sign is accepted
  // even on zero.
  const Case cases[] = {
      {"EST5EDT", default_time_zone_rule},
      {"EST5EDT,", default_time_zone_rule},
      {"EST5EDT,3,2", rule_with([](TimeZoneRule& r) {
         r.start_month = 3;
         r.start_week = 2;
       })},
      {"EST5EDT,,,,,,,,,1800", rule_with([](TimeZoneRule& r) { r.shift = 1800; })},
      {"EST5EDT, 3 ,  , -1 ,7200 ", rule_with([](TimeZoneRule& r) {
         r.start_month = 3;
         r.start_day = -1;
         r.start_time = 7200;
       })},
      {"EST5EDT,4,0,26,3600,10,0,3,7200,1800", rule_with([](TimeZoneRule& r) {
         // With week 0 the day may go up to 31, which is why 26 is accepted here; with another
         // week its limit is 9.
         r.start_week = 0;
         r.start_day = 26;
         r.end_week = 0;
         r.end_day = 3;
         r.shift = 1800;
       })},
      {"EST5EDT,+4,-0,7,0,10,-1,0,7200,0", rule_with([](TimeZoneRule& r) {
         r.start_week = 0;
         r.start_day = 7;
         r.start_time = 0;
         r.shift = 0;
       })},
      // Past the ninth item nothing is looked at, a colon included.
      {"AAA5BBB,4,1,0,3600,10,-1,0,7200,3600,garbage,1:2", rule_with([](TimeZoneRule& r) {
         // The offset is not listed because 5 hours equal the default 50.
         r.std_name = {'A', 'A', 'A'};
         r.dst_name = {'B', 'B', 'B'};
       })},
      // Values out of the day or the year are stored as read; the checks at start refuse them.
      {"EST5EDT,13,1,0,86400,0,-1,0,7200,40000", rule_with([](TimeZoneRule& r) {
         r.start_month = 13;
         r.start_time = 86'400;
         r.end_month = 0;
         r.shift = 40'000;
       })},
  };
  for (const Case& c : cases) EXPECT_EQ(parsed(c.text), c.expected) << c.text;
}

TEST(ParseTimeZone, MalformedItemEndsWithItsPositionAndField) {
  struct Case {
    std::string text;
    std::string message;
  };
  // Positions count from 1 over the whole text: "EST5EDT," takes eight characters, so item 1
  // starts at 9. Leading blanks are skipped first, which puts "36 00" at 16 and not 15. A number
  // too long for any integer type is still reported as out of range, not as unreadable.
  const Case cases[] = {
      {"EST5EDT,4,1,x,3600", "rule item 3 (START_DAY) at position 13: \"x\" is not a whole number"},
      {"EST5EDT,4,1,0, 36 00", "rule item 4 (START_TIME) at position 16: \"36 00\" is not a whole number"},
      {"EST5EDT,4.5", "rule item 1 (START_MONTH) at position 9: \"4.5\" is not a whole number"},
      {"EST5EDT,4,1,0,3600,10,-1,0,7200,1h", "rule item 9 (SHIFT) at position 33: \"1h\" is not a whole number"},
      {"EST5EDT,-", "rule item 1 (START_MONTH) at position 9: \"-\" is not a whole number"},
      {"EST5EDT,4,10", "rule item 2 (START_WEEK) at position 11: 10 is outside -9 to 9"},
      {"EST5EDT,4,1,10", "rule item 3 (START_DAY) at position 13: 10 is outside -9 to 9"},
      {"EST5EDT,4,0,32", "rule item 3 (START_DAY) at position 13: 32 is outside -9 to 31"},
      {"EST5EDT,-1", "rule item 1 (START_MONTH) at position 9: -1 is outside 0 to 65535"},
      {"EST5EDT,65536", "rule item 1 (START_MONTH) at position 9: 65536 is outside 0 to 65535"},
      {"EST5EDT,4,1,0,2147483648", "rule item 4 (START_TIME) at position 15: 2147483648 is outside 0 to 2147483647"},
      {"EST5EDT,4,1,0,99999999999999999999",
       "rule item 4 (START_TIME) at position 15: 99999999999999999999 is outside 0 to 2147483647"},
      {"EST5EDT,\x01", "rule item 1 (START_MONTH) at position 9: \"\\x01\" is not a whole number"},
  };
  for (const Case& c : cases) {
    auto end = test::end_of([&] { parsed(c.text); });
    ASSERT_TRUE(end) << c.text;
    EXPECT_EQ(end->exit_status(), 2) << c.text;
    EXPECT_EQ(end->message(), "in the parameter: " + c.message) << c.text;
  }
}

TEST(ParseTimeZone, RuleTextFromTzLongerThan32767IsRefused) {
  SimulatedPlatform platform;
  // Eight characters plus 32760 digits make 32768, one more than allowed. The digits would also be
  // out of range as a month, so the expected message shows that the length is checked first.
  platform.set_environment("TZ", "EST5EDT," + std::string(32'760, '1'));
  auto end = test::end_of([&] { parsed("", platform); });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->exit_status(), 2);
  EXPECT_STREQ(end->message(), "in TZ: the rule text is longer than 32767 characters");
}

}  // namespace
}  // namespace scd
