/*
 * Checks how rule text becomes a TimeZoneRule, or ends the program with a status and a reason. The
 * text comes from the parameter, or from TZ on the simulated platform when the parameter is blank.
 * Each test fills an Entry, calls read, and then looks either at the rule or at the end caught by
 * test::end_of.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "daemon/rule_at_entry.hpp"
#include "platform/simulated_platform.hpp"
#include "test_support.hpp"

namespace scd {
namespace {

struct Entry {
  std::unique_ptr<ParameterText> parameter = std::make_unique<ParameterText>();
  std::unique_ptr<TrimmedCopy> copy = std::make_unique<TrimmedCopy>();
  TimeZoneRule rule{};
  SimulatedPlatform platform;

  // The text must fit the parameter's buffer, as the copy checks no bound. No terminator is
  // written: count alone marks where the text ends.
  void read(const std::string& text) {
    text.copy(parameter->characters.data(), text.size());
    parameter->count = static_cast<std::uint16_t>(text.size());
    rule = read_rule_at_entry(*parameter, *copy, platform, platform.clock()).read.rule;
  }
};

TEST(RuleAtEntry, BlankParameterFallsBackToTz) {
  Entry entry;
  entry.platform.set_environment("TZ", "AAA0BBB,3,-1,0,7200");
  entry.read("     ");
  EXPECT_EQ(entry.rule.start.month, 3);
  EXPECT_EQ(entry.rule.start.time, 7200);
  // TZ is still set, yet the parameter wins outright: the start time is 3600, not the 7200 of TZ.
  entry.read("  EST5EDT,5  ");
  EXPECT_EQ(entry.rule.start.month, 5);
  EXPECT_EQ(entry.rule.start.time, 3600);
}

TEST(RuleAtEntry, UsableEdgesPass) {
  // Day 31 passes with month 4, so the day's upper limit does not depend on the month.
  for (const char* text : {"EST5EDT,4,0,26,0,10,0,1,86399,32767", "EST5EDT,12,9,-9,0,1,-9,9,0,0",
                           "EST5EDT,4,0,31,3600,10,0,1,7200,3600"}) {
    Entry entry;
    EXPECT_FALSE(test::end_of([&] { entry.read(text); })) << text;
  }
}

TEST(RuleAtEntry, UnusableRulesEndWithStatus2AndTheReason) {
  struct Case {
    std::string text;
    std::string message;
  };
  // Messages with a position come from an item's own limits, the others from the rule's fields:
  // with week selector 0, day 32 breaks the item's -9 to 31, while -3 is within it but is no day
  // of the month. Positions count from 1: "EST5EDT," takes 8 characters, so "four" is at 9.
  const Case cases[] = {
      {"EST5EDT,13", "START_MONTH 13 is outside 1 to 12 (a month)"},
      {"EST5EDT,4,1,0,3600,0", "END_MONTH 0 is outside 1 to 12 (a month)"},
      {"EST5EDT,4,1,0,86400", "START_TIME 86400 is outside 0 to 86399 (seconds after midnight)"},
      {"EST5EDT,4,1,0,3600,10,-1,0,90000", "END_TIME 90000 is outside 0 to 86399 (seconds after midnight)"},
      {"EST5EDT,4,1,0,3600,10,-1,0,7200,40000", "rule item 9 (SHIFT) at position 33: 40000 is outside 0 to 32767"},
      {"EST5EDT,4,1,0,3600,10,-1,0,7200,32768", "rule item 9 (SHIFT) at position 33: 32768 is outside 0 to 32767"},
      {"EST5EDT,4,0,0", "START_DAY 0 is outside 1 to 31 (a day of the month, as the week selector is 0)"},
      {"EST5EDT,4,1,0,3600,10,0,-3", "END_DAY -3 is outside 1 to 31 (a day of the month, as the week selector is 0)"},
      {"EST5EDT,4,0,32", "rule item 3 (START_DAY) at position 13: 32 is outside -9 to 31"},
      {"EST5EDT,four", "rule item 1 (START_MONTH) at position 9: \"four\" is not a whole number"},
  };
  for (const Case& c : cases) {
    Entry entry;
    auto end = test::end_of([&] { entry.read(c.text); });
    ASSERT_TRUE(end) << c.text;
    EXPECT_EQ(end->exit_status(), 2) << c.text;
    EXPECT_EQ(end->message(), "in the parameter: " + c.message) << c.text;
  }
}

TEST(RuleAtEntry, UnusableTzIsCheckedToo) {
  Entry entry;
  // 86400 is one past a day's last second, 86399.
  entry.platform.set_environment("TZ", "EST5EDT,4,1,0,86400");
  auto end = test::end_of([&] { entry.read(""); });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->exit_status(), 2);
}

}  // namespace
}  // namespace scd
