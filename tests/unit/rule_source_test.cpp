/*
 * Checks how the text of a rule gets from its source to a usable rule. Two helpers wrap plain
 * strings as parameters for the trimming tests, further tests join program arguments into one
 * text, and the last group sends a text through the whole reading at entry, against a simulated
 * platform that holds TZ and the clock. A refused text ends the program, which the tests catch as
 * a value with its exit status and message. The lengths tested centre on 32767, the longest
 * parameter accepted.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "daemon/rule_source.hpp"
#include "platform/simulated/simulated_platform.hpp"
#include "test_support.hpp"

namespace scd {
namespace {

// The copy is unchecked and adds no NUL, so the text must fit the array, and its length must fit
// the 16-bit count. The longest text passed here is 32767 characters.
std::unique_ptr<ParameterText> parameter_of(const std::string& text) {
  auto parameter = std::make_unique<ParameterText>();
  text.copy(parameter->characters.data(), text.size());
  parameter->count = static_cast<std::uint16_t>(text.size());
  return parameter;
}

std::string trimmed(const std::string& text) {
  auto copy = std::make_unique<TrimmedCopy>();
  trim_parameter(*parameter_of(text), *copy);
  // The NUL stands just past the counted bytes, also when nothing is left and count is 0.
  EXPECT_EQ(copy->bytes[copy->count], '\0');
  return {copy->bytes.data(), copy->count};
}

TEST(TrimParameter, RemovesOnlyBlanksAtBothEnds) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // A tab is not a blank: " \t " loses its two outer blanks and keeps the tab. Blanks between
  // words stay as they are.
  const Case cases[] = {
      {"", ""},
      {" ", ""},
      {std::string(32'767, ' '), ""},
      {"  EST5EDT  ", "EST5EDT"},
      {" A  B ", "A  B"},
      {"\tEST5EDT\t", "\tEST5EDT\t"},
      {" \t ", "\t"},
      {"x", "x"},
      {"   x", "x"},
      {"x   ", "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(trimmed(c.text), c.expected) << '"' << c.text.substr(0, 20) << '"';
}

TEST(TrimParameter, LongestParameterIsCopiedWholeWithTheNulInTheLastByte) {
  auto copy = std::make_unique<TrimmedCopy>();
  // Filling the bytes first proves that trimming writes the final NUL itself.
  copy->bytes.fill('#');
  trim_parameter(*parameter_of(std::string(32'767, 'x')), *copy);
  EXPECT_EQ(copy->count, 32'767);
  EXPECT_EQ(copy->bytes[32'766], 'x');
  EXPECT_EQ(copy->bytes[32'767], '\0');
}

TEST(JoinArguments, JoinsWithSingleBlanks) {
  const char* argv[] = {"prog", "EST5EDT,4,1,0,", "3600", ""};
  auto parameter = std::make_unique<ParameterText>();
  // Joining starts at index 1, past the program name. The empty last argument still gets its
  // separating blank, hence the blank after 3600.
  join_arguments(*parameter, 4, argv, 1);
  EXPECT_EQ(parameter->view(), "EST5EDT,4,1,0, 3600 ");
  // With no arguments left, the text joined before must be gone: the count goes back to 0.
  join_arguments(*parameter, 1, argv, 1);
  EXPECT_EQ(parameter->count, 0);
}

TEST(JoinArguments, RefusesMoreThan32767Characters) {
  auto parameter = std::make_unique<ParameterText>();
  const std::string longest(32'767, 'x');
  const char* fits[] = {longest.c_str()};
  join_arguments(*parameter, 1, fits, 0);
  EXPECT_EQ(parameter->count, 32'767);

  const std::string too_long(32'768, 'x');
  const char* one[] = {too_long.c_str()};
  const std::string half(16'384, 'x');
  const char* two[] = {half.c_str(), half.c_str()};  // 32'769 with the blank
  for (const char* const* argv : {one, two}) {
    auto end = test::end_of([&] { join_arguments(*parameter, argv == one ? 1 : 2, argv, 0); });
    ASSERT_TRUE(end);
    EXPECT_EQ(end->exit_status(), 2);
    EXPECT_STREQ(end->message(), "the parameter text is longer than 32767 characters");
  }
}

struct Entry {
  std::unique_ptr<ParameterText> parameter = std::make_unique<ParameterText>();
  TimeZoneRule rule{};
  SimulatedPlatform platform;

  void read(const std::string& text) {
    text.copy(parameter->characters.data(), text.size());
    parameter->count = static_cast<std::uint16_t>(text.size());
    rule = record_of(read_rule_at_entry(*parameter, platform, platform, platform.clock()).read.schedule);
  }
};

TEST(RuleAtEntry, BlankParameterFallsBackToTz) {
  Entry entry;
  entry.platform.set_environment("TZ", "AAA0BBB,3,-1,0,7200");
  entry.read("     ");
  EXPECT_EQ(entry.rule.start.month, 3);
  EXPECT_EQ(entry.rule.start.time, 7200);
  // TZ is still set, but a parameter that is not blank wins. The start time it leaves out becomes
  // 3600, not TZ's 7200.
  entry.read("  EST5EDT,5  ");
  EXPECT_EQ(entry.rule.start.month, 5);
  EXPECT_EQ(entry.rule.start.time, 3600);
}

TEST(RuleAtEntry, UsableEdgesPass) {
  // These hold the outermost accepted values: time 86399, shifts 0 and 32767, weeks and days 9 and
  // -9. Day 31 passes for April too, as the range does not depend on the month.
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
  // Two checks speak here. An item outside what can be read is reported with its number and its
  // position counted from 1; one that reads well but makes no usable rule is reported by name. So
  // START_DAY 32 fails while reading, but 0 lies within -9 to 31 and fails later, because week
  // selector 0 makes it a day of the month.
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
  entry.platform.set_environment("TZ", "EST5EDT,4,1,0,86400");
  auto end = test::end_of([&] { entry.read(""); });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->exit_status(), 2);
}

}  // namespace
}  // namespace scd
