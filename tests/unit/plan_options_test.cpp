/*
 * Checks the command line of the plan tool and the times it accepts. Arguments go through
 * parse_plan_options, which returns the options and rule words or throws a PlanUsageError with a
 * one-line message. Times are handled in two steps: read_plan_time turns text into a PlanTime
 * without knowing the clock, and resolve_plan_time then completes it with a given clock. The split
 * lets "now" and bare times of day be read first and given a day later.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "calendar/local_timestamp.hpp"
#include "plan/plan_options.hpp"

namespace scd {
namespace {

// Puts a program name in front, as parsing expects the arguments to start at index 1. The vector
// is taken by value because of that insertion, and it has no closing null pointer, so the count
// alone marks its end.
PlanOptions options_of(std::vector<const char*> argv) {
  argv.insert(argv.begin(), "seasonal-clock-plan");
  return parse_plan_options(static_cast<int>(argv.size()), argv.data());
}

// The '|' keeps word boundaries visible: "a b" as one word and "a", "b" as two give different
// results.
std::string words_of(const PlanOptions& options) {
  std::string words;
  for (const char* word : options.rule_words) words += std::string(words.empty() ? "" : "|") + word;
  return words;
}

// The GNU forms of each option, and rule words anywhere before "--".
TEST(PlanOptions, TheFormsOfTheOptions) {
  struct Case {
    std::vector<const char*> argv;
    long count;  // passes_to_show
    bool json;
    const char* words;  // joined by '|'
  };
  // Without options four passes are shown. A year alone lifts that limit to the largest long,
  // while an explicit count wins over it, even a count of 0. A long option may be shortened, as in
  // --cou. --json takes no value, so the "0" after it is a rule word, and after "--" even --count
  // is one.
  const Case cases[] = {
      {{}, 4, false, ""},
      {{"--count", "2"}, 2, false, ""},
      {{"--count=2"}, 2, false, ""},
      {{"--cou", "2"}, 2, false, ""},
      {{"--c=2", "--js"}, 2, true, ""},
      {{"Europe/Berlin", "--count", "1"}, 1, false, "Europe/Berlin"},
      {{"EST5EDT,4,1,", "--json", "0", ",7200"}, 4, true, "EST5EDT,4,1,|0|,7200"},
      {{"--count", "1", "--", "--json", "-h"}, 1, false, "--json|-h"},
      {{"EST5EDT,4", "--", ",1", "--count", "3"}, 4, false, "EST5EDT,4|,1|--count|3"},
      {{"--year", "2030"}, std::numeric_limits<long>::max(), false, ""},
      {{"--until", "2030-01-01", "--count", "7"}, 7, false, ""},
      {{"--count", "0", "--year=2030"}, 0, false, ""},
  };
  for (const Case& c : cases) {
    const PlanOptions options = options_of(c.argv);
    // The first case has no arguments, so argv[0] may not be read there.
    const std::string shown = c.argv.empty() ? "(none)" : c.argv[0];
    EXPECT_EQ(passes_to_show(options), c.count) << shown;
    EXPECT_EQ(options.json, c.json) << shown;
    EXPECT_EQ(words_of(options), c.words) << shown;
  }
  EXPECT_TRUE(options_of({"-h"}).help);
  EXPECT_TRUE(options_of({"--he"}).help);
  EXPECT_TRUE(options_of({"-V"}).version);
  EXPECT_TRUE(options_of({"EST5EDT", "--version"}).version);
  EXPECT_EQ(*options_of({"--year=2030"}).year, 2030);
}

// Each bad command line gives one line that says what is wrong.
TEST(PlanOptions, BadCommandLines) {
  struct Case {
    std::vector<const char*> argv;
    const char* message;
  };
  // An argument after --count is its value even when it starts with '-', so -1 is reported as too
  // small and not as an unknown option. -99999999999999999999 gets the same message although it
  // fits no integer type. In -hx the h is accepted and x is the one reported. Messages give the
  // full option name for a shortened one, and show a line break as \x0a so that they stay on one
  // line.
  const Case cases[] = {
      {{"--count"}, "--count needs a value"},
      {{"--cou"}, "--count needs a value"},
      {{"--count", "x"}, "--count: not a whole number: x"},
      {{"--count", "-1"}, "--count: -1 is below 0; write a whole number, 0 or more"},
      {{"--count=-99999999999999999999"}, "--count: -99999999999999999999 is below 0; write a whole number, 0 or more"},
      {{"--count", "-"}, "--count: not a whole number: -"},
      {{"--count", "-1x"}, "--count: not a whole number: -1x"},
      {{"--year", "-2027"}, "--year: -2027 is below 1; write a whole number, 1 or more"},
      {{"--count=12345678901234567890"}, "--count: 12345678901234567890 is outside 0 to 10000000"},
      {{"--year", "0"}, "--year: 0 is outside 1 to 9999"},
      {{"--year", "10000"}, "--year: 10000 is outside 1 to 9999"},
      {{"--from", "1996-02-30 00:00:00"},
       "--from: not a time: 1996-02-30 00:00:00; write now, @SECONDS, YYYY-MM-DD, HH:MM[:SS] or YYYY-MM-DD "
       "HH:MM[:SS[.mmm]]"},
      {{"--until", "x\ny"},
       "--until: not a time: x\\x0ay; write now, @SECONDS, YYYY-MM-DD, HH:MM[:SS] or YYYY-MM-DD HH:MM[:SS[.mmm]]"},
      {{"--bogus"}, "unknown option --bogus"},
      {{"--bogus=1"}, "unknown option --bogus=1"},
      {{"-x"}, "unknown option -x"},
      {{"-hx"}, "unknown option -x"},
      {{"EST5EDT", "-1"}, "unknown option -1"},
      {{"--json=yes"}, "option --json takes no value"},
      {{"--he=1"}, "option --help takes no value"},
  };
  for (const Case& c : cases) {
    try {
      options_of(c.argv);
      // Reached only if parsing did not throw; without it, a wrongly accepted command line would
      // pass the test.
      ADD_FAILURE() << c.argv[0] << " was taken";
    } catch (const PlanUsageError& error) {
      EXPECT_EQ(error.message, c.message);
    }
  }
}

// The forms of TIME, and what is no such time.
TEST(PlanTime, TheFormsOfTime) {
  struct Case {
    const char* text;
    PlanTime::Kind kind;
    const char* local;  // Kind::local
    std::int32_t second_of_day;
  };
  // @SECONDS counts from 1970 with no zone offset applied, and may be negative: @-1 is the last
  // second of 1969. The two largest magnitudes are the first second of year 1 and the last of year
  // 9999. A bare time of day has no date yet and is kept as seconds: 08:30 is 8 * 3600 + 30 * 60 =
  // 30600.
  const Case cases[] = {
      {"now", PlanTime::Kind::clock, "", 0},
      {"@1800000000", PlanTime::Kind::local, "2027-01-15 08:00:00.000", 0},
      {"@0", PlanTime::Kind::local, "1970-01-01 00:00:00.000", 0},
      {"@-1", PlanTime::Kind::local, "1969-12-31 23:59:59.000", 0},
      {"@253402300799", PlanTime::Kind::local, "9999-12-31 23:59:59.000", 0},
      {"@-62135596800", PlanTime::Kind::local, "0001-01-01 00:00:00.000", 0},
      {"2027-01-15", PlanTime::Kind::local, "2027-01-15 00:00:00.000", 0},
      {"2028-02-29", PlanTime::Kind::local, "2028-02-29 00:00:00.000", 0},
      {"2027-01-15 08:30", PlanTime::Kind::local, "2027-01-15 08:30:00.000", 0},
      {"2027-01-01T12:00", PlanTime::Kind::local, "2027-01-01 12:00:00.000", 0},
      {"2028-02-29 23:59", PlanTime::Kind::local, "2028-02-29 23:59:00.000", 0},
      {"2027-01-15 08:30:00", PlanTime::Kind::local, "2027-01-15 08:30:00.000", 0},
      {"2027-01-15T08:30:00.250", PlanTime::Kind::local, "2027-01-15 08:30:00.250", 0},
      {"08:30", PlanTime::Kind::time_of_day, "", 30'600},
      {"00:00:00", PlanTime::Kind::time_of_day, "", 0},
      {"23:59:59", PlanTime::Kind::time_of_day, "", 86'399},
  };
  for (const Case& c : cases) {
    const std::optional<PlanTime> time = read_plan_time(c.text);
    ASSERT_TRUE(time) << c.text;
    EXPECT_EQ(time->kind, c.kind) << c.text;
    // Only the field that belongs to the kind is compared; the others carry no expectation.
    if (c.kind == PlanTime::Kind::local) {
      EXPECT_STREQ(timestamp_text(time->local).data(), c.local) << c.text;
    }
    if (c.kind == PlanTime::Kind::time_of_day) {
      EXPECT_EQ(time->second_of_day, c.second_of_day) << c.text;
    }
  }
  // Fields have fixed widths, so 8:30 and a two-digit fraction are refused, as are blanks before
  // or after. Dates must exist: 2027 is no leap year, so it has no February 29. @253402300800 and
  // @-62135596801 lie one second beyond the accepted range on either side.
  for (const char* text : {"",
                           "Now",
                           "@",
                           "@-",
                           "@1e9",
                           "@ 1",
                           "@253402300800",
                           "@-62135596801",
                           "@99999999999999999999999",
                           "2027-02-29",
                           "2027-13-01",
                           "0000-01-01",
                           "2027-1-15",
                           "2027-01-15 ",
                           "24:00",
                           "08:60",
                           "8:30",
                           "08:30:60",
                           "08:30:0",
                           "08:30 ",
                           "2027-01-15 24:00",
                           "2027-01-15 08:60",
                           "2027-02-29 08:30",
                           "2027-01-15_08:30",
                           "2027-01-15 08-30",
                           "2027-01-15 8:30 ",
                           "2027-01-15 08:30:",
                           "1996-01-15 24:00:00",
                           "2027-01-15T08:30:00.25"}) {
    EXPECT_FALSE(read_plan_time(text)) << '"' << text << '"';
  }
}

TEST(PlanTime, ClockRelativeTimesTakeTheClocksDay) {
  // The second member is in nanoseconds, so 789'000'000 appears as .789. "now" keeps that
  // fraction, 08:30 takes just the clock's day, and a full date ignores the clock.
  const WallTime clock = {1'813'062'896, 789'000'000};  // 2027-06-15 12:34:56.789
  const auto at = [&](const char* text) { return timestamp_text(resolve_plan_time(*read_plan_time(text), clock)); };
  EXPECT_STREQ(at("now").data(), "2027-06-15 12:34:56.789");
  EXPECT_STREQ(at("08:30").data(), "2027-06-15 08:30:00.000");
  EXPECT_STREQ(at("2027-01-15").data(), "2027-01-15 00:00:00.000");
  // One second before 1970 belongs to 1969-12-31. A day computed by division that rounds toward
  // zero would come out as 1970-01-01.
  EXPECT_STREQ(timestamp_text(resolve_plan_time(*read_plan_time("23:00"), {-1, 0})).data(), "1969-12-31 23:00:00.000");
}

}  // namespace
}  // namespace scd
