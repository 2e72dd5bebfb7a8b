#include <gtest/gtest.h>

#include <string>

#include "plan/plan_json.hpp"
#include "plan/plan_options.hpp"
#include "plan/plan_run.hpp"
#include "plan/plan_text.hpp"
#include "platform/simulated_platform.hpp"

namespace scd {
namespace {

Plan plan_for(std::vector<const char*> argv, SimulatedPlatform& host) {
  argv.insert(argv.begin(), "seasonal-clock-plan");
  return run_plan(parse_plan_options(static_cast<int>(argv.size()), argv.data()), host);
}

TEST(Plan, JsonOfTheTypicalYearsFirstPass) {
  SimulatedPlatform host;
  const Plan plan = plan_for({"--from", "1996-01-15 09:30:00.250", "--count", "1"}, host);
  EXPECT_EQ(plan_json(plan, true),
            R"json({
  "rule": {"STD_NAME": "EST", "STD_OFFSET": 5.0, "DST_NAME": "EDT",
           "START_MONTH": 4, "START_WEEK": 1, "START_DAY": 0, "START_TIME": 3600,
           "END_MONTH": 10, "END_WEEK": -1, "END_DAY": 0, "END_TIME": 7200,
           "SHIFT": 3600},
  "passes": [
    {"now": "1996-01-15 09:30:00.250", "transition": "start",
     "wait_seconds": 7140600,
     "sleep_ms": [2147483000, 2147483000, 2147483000, 698151000],
     "shift_seconds": 3600,
     "clock_before": "1996-04-07 01:00:00.250",
     "clock_after": "1996-04-07 02:00:00.250",
     "pause_ms": 86400000}
  ]
}
)json");
}

TEST(Plan, CountZeroShowsOnlyTheRuleReadFromTz) {
  SimulatedPlatform host;
  host.set_environment("TZ", "AAA-1:30BBB,3,-1,0,3600");
  const Plan plan = plan_for({"--count", "0", "--json"}, host);
  EXPECT_EQ(plan_json(plan, false),
            R"json({
  "rule": {"STD_NAME": "AAA", "STD_OFFSET": -1.5, "DST_NAME": "BBB",
           "START_MONTH": 3, "START_WEEK": -1, "START_DAY": 0, "START_TIME": 3600,
           "END_MONTH": 10, "END_WEEK": -1, "END_DAY": 0, "END_TIME": 7200,
           "SHIFT": 3600}
}
)json");
}

TEST(Plan, UnusableRuleGivesTheErrorObject) {
  SimulatedPlatform host;
  const Plan plan = plan_for({"--count", "0", "--", "EST5EDT,13"}, host);
  ASSERT_TRUE(plan.end);
  EXPECT_EQ(plan.end->exit_status(), 2);
  EXPECT_EQ(plan_json(plan, false), R"json({
  "error": {"exit_status": 2, "message": "START_MONTH 13 is outside 1 to 12 (a month)"}
}
)json");
}

// A pass whose sleep someone else's setting of the clock cut short: no step,
// no pause, and the next pass starts from the new reading.
TEST(Plan, APassThatStartsAfresh) {
  Plan plan;
  plan.rule = default_time_zone_rule;
  SimulatedPlatform simulated({828'838'790, 0});                        // 1996-04-07 00:59:50
  simulated.set_clock_during_wait({828'838'795, 0}, {828'838'770, 0});  // at 00:59:55, back to 00:59:30
  plan_passes(plan, default_time_zone_rule, simulated, 2);
  const std::string json = plan_json(plan, true);
  EXPECT_NE(json.find(R"("now": "1996-04-07 00:59:50.000", "transition": "start",
     "wait_seconds": 10,
     "sleep_ms": [5000],
     "clock_set_to": "1996-04-07 00:59:30.000", "restarted": true},)"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find(R"("now": "1996-04-07 00:59:30.000", "transition": "start",
     "wait_seconds": 30,
     "sleep_ms": [30000],
     "shift_seconds": 3600,)"),
            std::string::npos)
      << json;
  const std::string text = plan_text(plan);
  EXPECT_NE(text.find("1996-04-07 01:00:00  start  clock set to 1996-04-07 00:59:30.000 by someone else during the sleep "
                      "from 1996-04-07 00:59:50.000: no shift, the pass starts afresh\n"),
            std::string::npos)
      << text;
}

TEST(Plan, OverflowAfterTheLastYear) {
  SimulatedPlatform host;
  const Plan last = plan_for({"--from", "9999-01-15 00:00:00", "--count", "3"}, host);
  ASSERT_TRUE(last.end);
  EXPECT_EQ(last.end->exit_status(), 12);
  EXPECT_EQ(last.passes.size(), 2u) << "the start and end of 9999 are made; after them, the next start would fall in 10000";
}

TEST(Plan, NamesOfAnyBytesAreValidJsonStrings) {
  SimulatedPlatform host;
  const Plan plan = plan_for({"--count", "0", "\"\\\x01" "5\xe9\x7f" "\n"}, host);
  const std::string json = plan_json(plan, false);
  EXPECT_NE(json.find(R"("STD_NAME": "\"\\\u0001")"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("DST_NAME": "\u00e9\u007f\u000a")"), std::string::npos) << json;
}

TEST(Plan, TextForAPerson) {
  SimulatedPlatform host;
  const Plan plan = plan_for({"--from", "1996-01-15 09:30:00.250", "--count", "2"}, host);
  EXPECT_EQ(plan_text(plan),
            "Standard time \"EST\" (offset 5.0 h), daylight time \"EDT\".\n"
            "Daylight time starts on the first Sunday of April at 01:00:00,\n"
            "and ends on the last Sunday of October at 02:00:00.\n"
            "At the start the clock moves forward 3600 s, at the end back 3600 s.\n"
            "1996-04-07 01:00:00  start  clock 1996-04-07 01:00:00.250 -> 1996-04-07 02:00:00.250  in 82 d 15:30:00 "
            "from 1996-01-15 09:30:00.250\n"
            "1996-10-27 02:00:00  end    clock 1996-10-27 02:00:00.250 -> 1996-10-27 01:00:00.250  in 202 d 00:00:00 "
            "from 1996-04-08 02:00:00.250\n");
}

// Names reach a terminal escaped as the error messages escape their texts;
// the JSON keeps their bytes (NamesOfAnyBytesAreValidJsonStrings).
TEST(Plan, TextEscapesTheNamesBytes) {
  struct Case {
    const char* rule;
    const char* first_line;
  };
  const Case cases[] = {
      {"EST5EDT", "Standard time \"EST\" (offset 5.0 h), daylight time \"EDT\"."},
      {"E\x1b\r5\x1b[2J", "Standard time \"E\\x1b\\x0d\" (offset 5.0 h), daylight time \"[2J\"."},
      {"\"\\\n-1\x7f\xe9\t", "Standard time \"\\x22\\x5c\\x0a\" (offset -1.0 h), daylight time \"\\x7f\\xe9\\x09\"."},
      {"\x1b\x1b\x1b" "0\r\r\r",
       "Standard time \"\\x1b\\x1b\\x1b\" (offset 0.0 h), daylight time \"\\x0d\\x0d\\x0d\"."},
  };
  for (const Case& c : cases) {
    SimulatedPlatform host;
    const Plan plan = plan_for({"--from", "2027-01-01 00:00:00", "--count", "1", c.rule}, host);
    const std::string text = plan_text(plan);
    EXPECT_EQ(text.substr(0, text.find('\n')), c.first_line);
    for (const char character : text) {
      const auto byte = static_cast<unsigned char>(character);
      EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte < 0x7f)) << "raw byte " << int{byte} << " in " << text;
    }
  }
}

TEST(Plan, TimesOutsideTheDayInWords) {
  SimulatedPlatform host;
  const Plan plan = plan_for({"--count", "0", "AAA0BBB,M3.4.4/50,M10.5.0/-1"}, host);
  const std::string text = plan_text(plan);
  EXPECT_NE(text.find("the fourth Thursday of March at 02:00:00, 2 days later"), std::string::npos) << text;
  EXPECT_NE(text.find("the last Sunday of October at 23:00:00, 1 day earlier"), std::string::npos) << text;
}

TEST(PlanOptions, BadCommandLines) {
  for (std::vector<const char*> argv : std::vector<std::vector<const char*>>{
           {"p", "--count"}, {"p", "--count", "x"}, {"p", "--count", "-1"}, {"p", "--from", "1996-02-30 00:00:00"},
           {"p", "--from", "1996-01-15"}, {"p", "--from", "1996-01-15 24:00:00"}, {"p", "--bogus"}}) {
    EXPECT_THROW(parse_plan_options(static_cast<int>(argv.size()), argv.data()), PlanUsageError) << argv[1];
  }
  const char* argv[] = {"p", "--from", "1996-01-15T09:30:00.250", "--", "--json"};
  const PlanOptions options = parse_plan_options(5, argv);
  EXPECT_FALSE(options.json);
  ASSERT_EQ(options.rule_words.size(), 1u);
  EXPECT_STREQ(options.rule_words[0], "--json");
}

}  // namespace
}  // namespace scd
