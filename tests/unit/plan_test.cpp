#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "calendar/local_timestamp.hpp"
#include "plan/plan_format.hpp"
#include "plan/plan_json.hpp"
#include "plan/plan_options.hpp"
#include "plan/plan_run.hpp"
#include "plan/plan_text.hpp"
#include "platform/linux/standard_output.hpp"
#include "platform/linux/zoneinfo_file.hpp"
#include "platform/simulated/simulated_platform.hpp"
#include "simulated_machine.hpp"
#include "test_support.hpp"
#include "tzif_bytes.hpp"

namespace scd {
namespace {

namespace fs = std::filesystem;

PlanOptions options_of(std::vector<const char*> argv) {
  argv.insert(argv.begin(), "seasonal-clock-plan");
  return parse_plan_options(static_cast<int>(argv.size()), argv.data());
}

// The plan, kept whole.
Plan plan_for(std::vector<const char*> argv, SimulatedPlatform& host) {
  PlanKeeper keeper(nullptr, true);
  run_plan(options_of(std::move(argv)), host, keeper);
  return keeper.plan();
}

// For tests that need nothing from the host: each call gets a fresh one, so no setting passes from
// one plan to the next.
Plan plan_for(std::vector<const char*> argv) {
  SimulatedPlatform host;
  return plan_for(std::move(argv), host);
}

// What `write` puts on an output stream, as a file gets it.
template <class Write>
std::string written_by(const Write& write) {
  test::MemoryFile file;
  {
    OutputStream out(file.file());
    write(out);
  }
  return file.text();
}

// What the program writes on standard output: the text, or with --json the
// document.
std::string output_for(std::vector<const char*> argv, SimulatedPlatform& host) {
  const PlanOptions options = options_of(std::move(argv));
  return written_by([&](OutputStream& out) {
    PlanJson json(out, options);
    PlanText text(out);
    PlanKeeper keeper(options.json ? static_cast<PlanSink*>(&json) : &text, false);
    run_plan(options, host, keeper);
  });
}

std::string output_for(std::vector<const char*> argv) {
  SimulatedPlatform host;
  return output_for(std::move(argv), host);
}

TEST(Plan, JsonOfTheTypicalYearsFirstPass) {
  EXPECT_EQ(output_for({"--json", "--from", "1996-01-15 09:30:00.250", "--count", "1"}),
            R"json({
  "text": "", "form": "native",
  "rule": {"STD_NAME": "EST", "STD_OFFSET": 5.0, "DST_NAME": "EDT",
           "START_MONTH": 4, "START_WEEK": 1, "START_DAY": 0, "START_TIME": 3600,
           "END_MONTH": 10, "END_WEEK": -1, "END_DAY": 0, "END_TIME": 7200,
           "SHIFT": 3600,
           "STD_FULL_NAME": "EST", "STD_UTC_OFFSET": -18000,
           "DST_FULL_NAME": "EDT", "DST_UTC_OFFSET": -14400},
  "passes": [
    {"now": "1996-01-15 09:30:00.250", "transition": "start",
     "instant": "1996-04-07 01:00:00", "wait_seconds": 7140600,
     "sleep_ms": [7140599750],
     "shift_seconds": 3600,
     "clock_before": "1996-04-07 01:00:00.000",
     "clock_after": "1996-04-07 02:00:00.000",
     "pause_ms": 86400000}
  ]
}
)json");
}

TEST(Plan, CountZeroShowsOnlyTheRuleReadFromTz) {
  SimulatedPlatform host;
  host.set_environment("TZ", "AAA-1:30BBB,3,-1,0,3600");
  EXPECT_EQ(output_for({"--count", "0", "--json"}, host),
            R"json({
  "text": "AAA-1:30BBB,3,-1,0,3600", "form": "native",
  "rule": {"STD_NAME": "AAA", "STD_OFFSET": -1.5, "DST_NAME": "BBB",
           "START_MONTH": 3, "START_WEEK": -1, "START_DAY": 0, "START_TIME": 3600,
           "END_MONTH": 10, "END_WEEK": -1, "END_DAY": 0, "END_TIME": 7200,
           "SHIFT": 3600,
           "STD_FULL_NAME": "AAA", "STD_UTC_OFFSET": 5400,
           "DST_FULL_NAME": "BBB", "DST_UTC_OFFSET": 9000}
}
)json");
}

// Beside the native record's fields (three characters, tenths of an hour),
// the names as written and the offsets to the second.
TEST(Plan, JsonTellsTheNamesInFullAndTheOffsetsToTheSecond) {
  struct Case {
    const char* rule;
    const char* fields;
  };
  const Case cases[] = {
      {"<+0545>-5:45<+0645>,M3.5.0,M10.5.0", R"("STD_NAME": "+05", "STD_OFFSET": -5.7, "DST_NAME": "+06",)"
                                             "\n"
                                             R"(           "STD_FULL_NAME": "+0545", "STD_UTC_OFFSET": 20700,)"
                                             "\n"
                                             R"(           "DST_FULL_NAME": "+0645", "DST_UTC_OFFSET": 24300})"},
      {"LMT0:25:21CEST,M3.5.0,M10.5.0", R"("STD_NAME": "LMT", "STD_OFFSET": 0.4, "DST_NAME": "CES",)"
                                        "\n"
                                        R"(           "STD_FULL_NAME": "LMT", "STD_UTC_OFFSET": -1521,)"
                                        "\n"
                                        R"(           "DST_FULL_NAME": "CEST", "DST_UTC_OFFSET": 2079})"},
  };
  for (const Case& c : cases) {
    const std::string out = output_for({"--json", "--count", "0", c.rule});
    const std::string fields = c.fields;
    const std::size_t newline = fields.find('\n');
    EXPECT_NE(out.find(fields.substr(0, newline)), std::string::npos) << out;
    EXPECT_NE(out.find(fields.substr(newline + 1)), std::string::npos) << out;
  }
}

TEST(Plan, TheFormOfTheText) {
  struct Case {
    const char* rule;
    const char* fields;
  };
  const Case cases[] = {
      {"EST5EDT,3,2,0,7200", R"("text": "EST5EDT,3,2,0,7200", "form": "native",)"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", R"("text": "CET-1CEST,M3.5.0,M10.5.0/3", "form": "posix",)"},
  };
  for (const Case& c : cases) {
    const std::string json = output_for({"--json", "--count", "0", c.rule});
    EXPECT_NE(json.find(c.fields), std::string::npos) << json;
  }
}

TEST(Plan, UnusableRuleGivesTheErrorObject) {
  const Plan plan = plan_for({"--count", "0", "--", "EST5EDT,13"});
  ASSERT_TRUE(plan.end);
  EXPECT_EQ(plan.end->exit_status(), 2);
  EXPECT_EQ(output_for({"--json", "--count", "0", "--", "EST5EDT,13"}), R"json({
  "error": {"exit_status": 2, "message": "in the parameter: START_MONTH 13 is outside 1 to 12 (a month)"}
}
)json");
}

// A pass whose sleep someone else's setting of the clock cut short makes no
// step and is not shown: the next pass, from the new reading, is the first.
TEST(Plan, APassCutShortIsNotShown) {
  ShownRule shown;
  PlanOptions two_passes;
  two_passes.count = 2;
  // The two passes as each output writes them, each on a clock of its own.
  const auto written = [&](bool as_json) {
    SimulatedMachine simulated({828'838'790, 0});                              // 1996-04-07 00:59:50
    simulated.set_clock_by_other_hand_at({828'838'795, 0}, {828'838'770, 0});  // at 00:59:55, back to 00:59:30
    return written_by([&](OutputStream& out) {
      PlanJson json(out, two_passes);
      PlanText text(out);
      PlanSink& sink = as_json ? static_cast<PlanSink&>(json) : text;
      sink.rule_read(shown);
      plan_passes(sink, schedule_of(default_time_zone_rule), simulated, {simulated.clock(), 2, {}, {}});
      sink.plan_ended(nullptr);
    });
  };
  const std::string json = written(true);
  EXPECT_NE(json.find(R"("passes": [
    {"now": "1996-04-07 00:59:30.000", "transition": "start",
     "instant": "1996-04-07 01:00:00", "wait_seconds": 30,
     "sleep_ms": [30000],
     "shift_seconds": 3600,)"),
            std::string::npos)
      << json;
  EXPECT_EQ(json.find("00:59:50"), std::string::npos) << json;
  const std::string text = written(false);
  EXPECT_NE(text.find("\n\nSun 1996-04-07 01:00:00 -> 02:00:00  start  +1 h  in 0 d 00:00:30\n"
                      "Sun 1996-10-27 02:00:00 -> 01:00:00  end    -1 h  in 202 d 00:00:00\n"),
            std::string::npos)
      << text;
}

// Three passes are asked for and two are made: the passes planned before the overflow stay in the
// plan beside the end and its status 12.
TEST(Plan, OverflowAfterTheLastYear) {
  const Plan last = plan_for({"--from", "9999-01-15 00:00:00", "--count", "3"});
  ASSERT_TRUE(last.end);
  EXPECT_EQ(last.end->exit_status(), 12);
  EXPECT_EQ(last.passes.size(), 2u)
      << "the start and end of 9999 are made; after them, the next start would fall in 10000";
}

// --year and --until bound the passes shown by their transitions' instants;
// --count caps them; without --from, --year starts on its 1 January.
TEST(Plan, BoundsOfThePassesShown) {
  struct Case {
    std::vector<const char*> argv;
    std::vector<const char*> instants;
  };
  // --until is exclusive: with 2031-04-06 01:00:00 the transition at that very second is left out,
  // and one second more lets it in. With both bounds the narrower holds. An early --from with
  // --year 2030 does not show the years in between, and a start after the year gives an empty
  // list, not an error.
  const Case cases[] = {
      {{"--year", "2030"}, {"2030-04-07 01:00:00", "2030-10-27 02:00:00"}},
      {{"--year", "2030", "--from", "2020-06-01"}, {"2030-04-07 01:00:00", "2030-10-27 02:00:00"}},
      {{"--year", "2030", "--count", "1"}, {"2030-04-07 01:00:00"}},
      {{"--from", "2030-01-01", "--until", "2031-04-06 01:00:00"}, {"2030-04-07 01:00:00", "2030-10-27 02:00:00"}},
      {{"--from", "2030-01-01", "--until", "2031-04-06 01:00:01"},
       {"2030-04-07 01:00:00", "2030-10-27 02:00:00", "2031-04-06 01:00:00"}},
      {{"--from", "2030-01-01", "--until", "2032-01-01", "--year", "2031"},
       {"2031-04-06 01:00:00", "2031-10-26 02:00:00"}},
      {{"--from", "2030-01-01", "--until", "2030-10-01", "--year", "2030"}, {"2030-04-07 01:00:00"}},
      {{"--from", "2031-01-01", "--year", "2030"}, {}},
      {{"--year", "2030", "--count", "0"}, {}},
  };
  for (const Case& c : cases) {
    const Plan plan = plan_for(c.argv);
    EXPECT_FALSE(plan.end) << c.argv[0] << " " << c.argv[1];
    std::vector<std::string> instants;
    // Compares the instants as text. The first 19 characters are "YYYY-MM-DD HH:MM:SS"; what is
    // cut off is the ".000" of the milliseconds.
    for (const PlannedPass& pass : plan.passes)
      instants.emplace_back(timestamp_text(WallTime{pass.outcome.next.instant, 0}).data(), 19);
    EXPECT_EQ(instants, std::vector<std::string>(c.instants.begin(), c.instants.end()))
        << c.argv[0] << " " << c.argv[1];
  }
}

// Bounds that let no pass through show the rule alone and say so in a note
// (on standard error); the plan is not ended by it.
TEST(Plan, AnEmptyRangeSaysSo) {
  struct Case {
    std::vector<const char*> argv;
    const char* note;
  };
  const char* empty = "the range is empty: no transition lies after the start, ";
  const Case cases[] = {
      {{"--from", "2027-01-01", "--until", "2026-01-01"},
       "2027-01-01 00:00:00.000, and before --until 2026-01-01 00:00:00"},
      {{"--from", "2027-01-01 12:00", "--until", "2027-01-01 12:00"},
       "2027-01-01 12:00:00.000, and before --until 2027-01-01 12:00:00"},
      {{"--from", "2027-01-01T12:00:00.500", "--until", "2027-01-01 12:00:01"},
       "2027-01-01 12:00:00.500, and before --until 2027-01-01 12:00:01"},
      {{"--from", "2027-01-01 12:00", "--until", "2027-01-01 12:00:02", "--json"},
       "2027-01-01 12:00:00.000, and before --until 2027-01-01 12:00:02"},
      {{"--from", "2027-01-01", "--until", "2027-03-01"},
       "2027-01-01 00:00:00.000, and before --until 2027-03-01 00:00:00"},
      {{"--from", "2031-01-01", "--year", "2030"}, "2031-01-01 00:00:00.000, and within --year 2030"},
      {{"--from", "2031-01-01", "--year", "2030", "--until", "2035-01-01"},
       "2031-01-01 00:00:00.000, and within --year 2030"},
      {{"--from", "2031-01-01", "--year", "2035", "--until", "2030-06-01"},
       "2031-01-01 00:00:00.000, and before --until 2030-06-01 00:00:00"},
      // A year whose last transition lies before the start.
      {{"--from", "2027-12-01", "--year", "2027"}, "2027-12-01 00:00:00.000, and within --year 2027"},
      {{"--from", "2030-12-31 23:59:58", "--year", "2030"}, "2030-12-31 23:59:58.000, and within --year 2030"},
  };
  for (const Case& c : cases) {
    const Plan plan = plan_for(c.argv);
    const std::string shown = std::string(c.argv[1]) + " " + c.argv[3];
    EXPECT_FALSE(plan.end) << shown;
    EXPECT_TRUE(plan.passes.empty()) << shown;
    EXPECT_EQ(plan.notes, std::vector<std::string>{empty + std::string(c.note)}) << shown;
  }
  EXPECT_TRUE(plan_for({"--from", "2027-01-01", "--until", "2027-05-01"}).notes.empty()) << "a pass shown";
  EXPECT_TRUE(plan_for({"--from", "2027-01-01", "--until", "2026-01-01", "--count", "0"}).notes.empty())
      << "no pass asked for";
  const Plan refused = plan_for({"--from", "2027-01-01", "--until", "2026-01-01", "EST5EDT,13"});
  EXPECT_TRUE(refused.end && refused.notes.empty()) << "a rule refused ends the plan before any note";
}

// The first pass starts at each form of --from; the clock-relative forms
// take the host's clock, here 2027-06-15 12:34:56.789.
TEST(Plan, StartsAtEachFormOfFrom) {
  struct Case {
    const char* from;
    const char* now;
  };
  // A time of day takes the clock's date whether it lies before or after the reading: at 12:34:56
  // both 08:30 and 23:59:59 mean 15 June, never the next day. The forms with a date ignore the
  // clock.
  const Case cases[] = {
      {"now", "2027-06-15 12:34:56.789"},
      {"@1800000000", "2027-01-15 08:00:00.000"},
      {"@-62135596800", "0001-01-01 00:00:00.000"},
      {"2027-01-15", "2027-01-15 00:00:00.000"},
      {"08:30", "2027-06-15 08:30:00.000"},
      {"23:59:59", "2027-06-15 23:59:59.000"},
      {"2027-01-01 12:00", "2027-01-01 12:00:00.000"},
      {"2027-01-15 08:00:00", "2027-01-15 08:00:00.000"},
      {"2027-01-15T08:00:00.250", "2027-01-15 08:00:00.250"},
  };
  for (const Case& c : cases) {
    SimulatedPlatform host({1'813'062'896, 789'000'000});
    const Plan plan = plan_for({"--from", c.from, "--count", "1"}, host);
    // Must stop on a mismatch, since the next line reads passes[0].
    ASSERT_EQ(plan.passes.size(), 1u) << c.from;
    EXPECT_STREQ(timestamp_text(plan.passes[0].outcome.reading).data(), c.now) << c.from;
  }
}

TEST(Plan, AClockThatCannotBeReadEndsWithStatus11) {
  // Both forms need the clock: "now" for the whole reading, "08:30" for its date. Each gets a
  // fresh host that refuses reads, and the plan ends with a status instead of throwing.
  for (const char* from : {"now", "08:30"}) {
    SimulatedPlatform host;
    host.fail_reads_with(EPERM);
    const Plan plan = plan_for({"--from", from}, host);
    ASSERT_TRUE(plan.end) << from;
    EXPECT_EQ(plan.end->exit_status(), 11) << from;
  }
  SimulatedPlatform host;
  host.fail_reads_with(EPERM);
  EXPECT_FALSE(plan_for({"--from", "2027-01-01", "--count", "1"}, host).end) << "a full time needs no clock";
}

// A rule with names of any bytes, as the writers must take it: the readers
// give names of letters, but the fields hold any bytes.
ShownRule shown_with_names(const std::string& text, const std::string& std_name, const std::string& dst_name,
                           std::int32_t std_utc_offset) {
  ShownRule shown;
  TimeZoneRule rule = default_time_zone_rule;
  fit_names(rule, std_name, dst_name);
  rule.std_utc_offset = std_utc_offset;
  shown.schedule = schedule_of(rule);
  shown.text = text;
  return shown;
}

// JSON strings give back the names' and the text's bytes: valid UTF-8 as
// it is, every other byte as \u00XX. Read back with \u00XX as a byte.
std::string json_string_at(const std::string& json, const std::string& key) {
  // The search takes in the quotes around the key and the opening quote of the value, which is why
  // the value starts key.size() + 5 bytes on. A missing key gives a marker text that matches no
  // expected name.
  const std::size_t found = json.find("\"" + key + "\": \"");
  if (found == std::string::npos) return "<no " + key + ">";
  std::string bytes;
  for (std::size_t i = found + key.size() + 5; i < json.size() && json[i] != '"'; ++i) {
    if (json[i] != '\\') {
      bytes += json[i];
    } else if (json[++i] == 'u') {
      const int code = std::stoi(json.substr(i + 1, 4), nullptr, 16);
      if (code > 0xff) return "<escape above 0xff>";
      bytes += static_cast<char>(code);
      i += 4;
    } else {
      bytes += json[i];  // \" and \\ are all the writer makes
    }
  }
  return bytes;
}

TEST(Plan, JsonRoundTripOfOddNames) {
  struct Case {
    std::string text;
    std::string std_name, dst_name;  // the three-byte fields
    std::string written;             // as the JSON writes the names
  };
  const Case cases[] = {
      {"\"\\\x01"
       "5\xe9\x7f\n",
       "\"\\\x01", "\xe9\x7f\n", R"("STD_NAME": "\"\\\u0001", "STD_OFFSET": 5.0, "DST_NAME": "\u00e9\u007f\u000a")"},
      {"\xc3\xa9X5\xc3\xbcY", "\xc3\xa9X", "\xc3\xbcY", R"("STD_NAME": "éX", "STD_OFFSET": 5.0, "DST_NAME": "üY")"},
      {"ab\xe2\x82\xac"
       "5\xe2\x82\xac",
       "ab\xe2", "\xe2\x82\xac", R"("STD_NAME": "ab\u00e2", "STD_OFFSET": 5.0, "DST_NAME": "€")"},
      {"\xed\xa0\x80"
       "5\xc0\xafZ",
       "\xed\xa0\x80", "\xc0\xafZ",
       R"("STD_NAME": "\u00ed\u00a0\u0080", "STD_OFFSET": 5.0, "DST_NAME": "\u00c0\u00afZ")"},
      {"\xf0\x9f\x98\x80-1\xf4\x8f\xbf\xbf", "\xf0\x9f\x98", "\x8f\xbf\xbf",
       R"("STD_NAME": "\u00f0\u009f\u0098", "STD_OFFSET": 5.0, "DST_NAME": "\u008f\u00bf\u00bf")"},
  };
  const PlanOptions options = options_of({"--json", "--count", "1"});
  for (const Case& c : cases) {
    const std::string json = written_by([&](OutputStream& out) {
      PlanJson writer(out, options);
      writer.rule_read(shown_with_names(c.text, c.std_name, c.dst_name, -18'000));
      writer.plan_ended(nullptr);
    });
    EXPECT_NE(json.find(c.written), std::string::npos) << json;
    EXPECT_EQ(json_string_at(json, "STD_NAME"), c.std_name);
    EXPECT_EQ(json_string_at(json, "DST_NAME"), c.dst_name);
    EXPECT_EQ(json_string_at(json, "text"), c.text);
  }
}

// One line per transition, exact, for three rules of the three forms.
class PlanTextTest : public ::testing::Test {
 protected:
  // The zones' files, in memory: the host serves them by name.
  void SetUp() override {
    // Holds a yearly rule but no listed changes, so the text expected for it has no "Listed" line.
    host_.put_zone_file("Australia/Lord_Howe", test::tzif_file('2', "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0"));
    // Zones whose headers are the widest of the tz database: the longest
    // rule string, and the longest words of a day. Their changes of 2027
    // and 2028 are listed, as the database lists them up to 2037: the
    // footer gives them, so it holds from the first one on.
    host_.put_zone_file("Pacific/Chatham", test::tzif_zone({{45'900}, {49'500, true}},
                                                           {{1'806'760'800, 0}, {1'821'880'800, 1}, {1'838'210'400, 0}},
                                                           "<+1245>-12:45<+1345>,M9.5.0/2:45,M4.1.0/3:45"));
    // The first list gives each type's offset in seconds east of UTC and whether it is daylight
    // time: -14'400 is UTC-4, -10'800 is UTC-3. The second pairs a UTC instant with the index of
    // the type that starts there: 1'820'116'800 is 2027-09-05 04:00 UTC, midnight at UTC-4.
    host_.put_zone_file(
        "America/Santiago",
        test::tzif_zone({{-14'400}, {-10'800, true}}, {{1'806'807'600, 0}, {1'820'116'800, 1}, {1'838'257'200, 0}},
                        "<-04>4<-03>,M9.1.6/24,M4.1.6/24"));
    // The closing rule "<+01>-1" has no daylight part, so after the listed changes nothing more
    // follows and the text says "then none".
    host_.put_zone_file(
        "Africa/Casablanca",
        test::tzif_zone(test::casablanca_types, {{test::ramadan_starts, 1}, {test::ramadan_ends, 0}}, "<+01>-1"));
  }
  SimulatedPlatform host_;
};

TEST_F(PlanTextTest, ForAPerson) {
  struct Case {
    std::vector<const char*> argv;
    const char* text;
  };
  const Case cases[] = {
      {{"--from", "1996-01-15 09:30:00.250", "--count", "2"},
       "Rule:     EST5EDT,4,1,0,3600,10,-1,0,7200,3600 (the built-in default)\n"
       "Standard: \"EST\", UTC-05:00\n"
       "Daylight: \"EDT\", UTC-04:00, clocks 1 h ahead\n"
       "Starts:   the first Sunday of April at 01:00:00\n"
       "Ends:     the last Sunday of October at 02:00:00\n"
       "\n"
       "Sun 1996-04-07 01:00:00 -> 02:00:00  start  +1 h  in 82 d 15:30:00\n"
       "Sun 1996-10-27 02:00:00 -> 01:00:00  end    -1 h  in 202 d 00:00:00\n"},
      {{"--from", "2027-01-01", "--count", "3", "<+1245>-12:45<+1345>,M9.5.0/2:45,M4.1.0/3:45"},
       "Rule:     <+1245>-12:45<+1345>,M9.5.0/2:45,M4.1.0/3:45 (POSIX TZ string)\n"
       "Standard: \"+1245\", UTC+12:45\n"
       "Daylight: \"+1345\", UTC+13:45, clocks 1 h ahead\n"
       "Starts:   the last Sunday of September at 02:45:00\n"
       "Ends:     the first Sunday of April at 03:45:00\n"
       "\n"
       "Sun 2027-04-04 03:45:00 -> 02:45:00  end    -1 h  in 93 d 03:45:00\n"
       "Sun 2027-09-26 02:45:00 -> 03:45:00  start  +1 h  in 174 d 00:00:00\n"
       "Sun 2028-04-02 03:45:00 -> 02:45:00  end    -1 h  in 188 d 00:00:00\n"},
      {{"--year", "2027", "Australia/Lord_Howe"},
       "Rule:     Australia/Lord_Howe (zone name)\n"
       "          its file's yearly rule: <+1030>-10:30<+11>-11,M10.1.0,M4.1.0\n"
       "Standard: \"+1030\", UTC+10:30\n"
       "Daylight: \"+11\", UTC+11:00, clocks 30 min ahead\n"
       "Starts:   the first Sunday of October at 02:00:00\n"
       "Ends:     the first Sunday of April at 02:00:00\n"
       "\n"
       "Sun 2027-04-04 02:00:00 -> 01:30:00  end    -0:30  in 93 d 02:00:00\n"
       "Sun 2027-10-03 02:00:00 -> 02:30:00  start  +0:30  in 181 d 00:30:00\n"},
      // Listed changes: the labels Standard, Daylight, Listed, then the
      // yearly rule's dates, each line within 80 columns.
      {{"--from", "2027-01-01", "--count", "2", "Pacific/Chatham"},
       "Rule:     Pacific/Chatham (zone name)\n"
       "          its file's yearly rule: <+1245>-12:45<+1345>,M9.5.0/2:45,M4.1.0/3:45\n"
       "Standard: \"+1245\", UTC+12:45\n"
       "Daylight: \"+1345\", UTC+13:45, clocks 1 h ahead\n"
       "Listed:   the changes its file lists: none up to 2027, then each year:\n"
       "Starts:   the last Sunday of September at 02:45:00\n"
       "Ends:     the first Sunday of April at 03:45:00\n"
       "\n"
       "Sun 2027-09-26 02:45:00 -> 03:45:00  start  +1 h  in 268 d 02:45:00\n"
       "Sun 2028-04-02 03:45:00 -> 02:45:00  end    -1 h  in 188 d 00:00:00\n"},
      {{"--from", "2027-01-01", "--count", "2", "America/Santiago"},
       "Rule:     America/Santiago (zone name)\n"
       "          its file's yearly rule: <-04>4<-03>,M9.1.6/24,M4.1.6/24\n"
       "Standard: \"-04\", UTC-04:00\n"
       "Daylight: \"-03\", UTC-03:00, clocks 1 h ahead\n"
       "Listed:   the changes its file lists: none up to 2027, then each year:\n"
       "Starts:   the first Saturday of September at 00:00:00, 1 day later\n"
       "Ends:     the first Saturday of April at 00:00:00, 1 day later\n"
       "\n"
       "Sun 2027-09-05 00:00:00 -> 01:00:00  start  +1 h  in 247 d 00:00:00\n"
       "Sun 2028-04-02 00:00:00 -> Sat 23:00:00  end    -1 h  in 208 d 23:00:00\n"},
      {{"--from", "2027-01-01", "--count", "2", "Africa/Casablanca"},
       "Rule:     Africa/Casablanca (zone name)\n"
       "Standard: \"+01\", UTC+01:00\n"
       "Listed:   the changes its file lists, up to 2027, then none\n"
       "\n"
       "Sun 2027-02-07 03:00:00 -> 02:00:00  end    -1 h  in 37 d 03:00:00\n"
       "Sun 2027-03-14 02:00:00 -> 03:00:00  start  +1 h  in 34 d 00:00:00\n"},
      {{"--from", "2027-08-01", "--count", "2", "--", "AAA0BBB,M9.1.6/24,M10.5.0/-1"},
       "Rule:     AAA0BBB,M9.1.6/24,M10.5.0/-1 (POSIX TZ string)\n"
       "Standard: \"AAA\", UTC+00:00\n"
       "Daylight: \"BBB\", UTC+01:00, clocks 1 h ahead\n"
       "Starts:   the first Saturday of September at 00:00:00, 1 day later\n"
       "Ends:     the last Sunday of October at 23:00:00, 1 day earlier\n"
       "\n"
       "Sun 2027-09-05 00:00:00 -> 01:00:00  start  +1 h  in 35 d 00:00:00\n"
       "Sat 2027-10-30 23:00:00 -> 22:00:00  end    -1 h  in 54 d 22:00:00\n"},
  };
  for (const Case& c : cases) {
    const std::string text = output_for(c.argv, host_);
    EXPECT_EQ(text, c.text);
    for (std::size_t at = 0, end = 0; at < text.size(); at = end + 1) {
      end = text.find('\n', at);
      EXPECT_LE(end - at, 80u) << text.substr(at, end - at);
    }
  }
}

// Every line of the text within 80 columns, over rules of each form and
// their longest lines: the note of a native text that names a zone's file,
// a long POSIX string from TZ, a zone's yearly rule, extended times.
TEST_F(PlanTextTest, EveryLineFitsEightyColumns) {
  host_.put_zone_file("EST5EDT", test::tzif_file('2', "EST5EDT,M3.2.0,M11.1.0"));
  host_.put_zone_file("PST8PDT", test::tzif_file('2', "PST8PDT,M3.2.0,M11.1.0"));
  const char* const rules[] = {
      "EST5EDT",
      "PST8PDT",
      "<+1030>-10:30<+11>-11,M10.1.0/2:00:00,M4.1.0/2:00:00",
      "Pacific/Chatham",
      "America/Santiago",
      "Australia/Lord_Howe",
      "Africa/Casablanca",
      "AAA11.9BBB,3,-2,6,86399,10,-9,5,0,32767",
      "LONGNAME0LONGERNAME-9:06:07,M3.5.0/-167,M10.5.0/167:59:59",
  };
  for (const char* rule : rules) {
    for (const bool from_tz : {false, true}) {
      SimulatedPlatform host = host_;
      std::vector<const char*> argv = {"--from", "2027-01-01", "--count", "4"};
      if (from_tz) {
        host.set_environment("TZ", rule);
      } else {
        argv.push_back("--");
        argv.push_back(rule);
      }
      const std::string text = output_for(argv, host);
      ASSERT_NE(text.find("\n\n"), std::string::npos) << text;
      for (std::size_t at = 0, end = 0; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        EXPECT_LE(end - at, 80u) << text.substr(at, end - at);
      }
    }
  }
  // A note's continuation is indented as the labels' text.
  EXPECT_NE(output_for({"--count", "0", "EST5EDT"}, host_)
                .find("Note:     EST5EDT is read as the native form (April to October); the zone file\n"
                      "          EST5EDT changes the clock March to November: write :EST5EDT to follow\n"
                      "          it\n"),
            std::string::npos);
}

// A native text that writes no dates is read with the built-in ones, and
// the plan says so, in its text and its JSON, with the zones of the tests'
// tz database whose names and offset it has.
TEST(Plan, ANativeTextWithoutDatesIsNoted) {
  SimulatedPlatform host;
  host.read_zone_files_with(read_zoneinfo_file);
  host.set_environment("TZDIR", test::test_zoneinfo);
  const std::string built_in =
      " writes no dates, so the built-in ones are used, daylight time from the first Sunday of April at 01:00:00 to "
      "the last Sunday of October at 02:00:00";
  struct Case {
    std::string text;
    std::string note;  // empty: none
  };
  const Case cases[] = {
      {"GMT0BST", "GMT0BST" + built_in +
                      "; Test/London has these names and this offset, with changes March to October: write "
                      "Test/London to follow its dates"},
      {"CET-1CES", "CET-1CES" + built_in +
                       "; Test/Berlin has these names and this offset, with changes March to October: write "
                       "Test/Berlin to follow its dates"},
      {"IST-5:30IDT", "IST-5:30IDT" + built_in},  // no zone has these names
      {"AES-10AED", "AES-10AED" + built_in +
                        "; Test/Sydney has these names and this offset, with changes October to April: write "
                        "Test/Sydney to follow its dates"},
      {"GMT0BST,", "GMT0BST," + built_in +
                       "; Test/London has these names and this offset, with changes March to October: write "
                       "Test/London to follow its dates"},
      {"EST5EDT,,,,,,,,,1800", "EST5EDT,,,,,,,,,1800" + built_in},  // Test/NewYork shifts by an hour
      {"GMT0BST,3,-1,0,3600,10,-1,0,7200", ""},
      {"GMT0BST,3", ""},
      {"GMT0BST,M3.5.0/1,M10.5.0", ""},
      {"Test/London", ""},
  };
  for (const Case& c : cases) {
    std::string text = output_for({"--count", "1", "--from", "2027-01-01", "--", c.text.c_str()}, host);
    for (std::size_t at = text.find("\n          "); at != std::string::npos; at = text.find("\n          ", at)) {
      text.replace(at, 11, " ");  // a note's lines joined
    }
    const std::string json = output_for({"--json", "--count", "1", "--from", "2027-01-01", "--", c.text.c_str()}, host);
    if (c.note.empty()) {
      EXPECT_EQ(text.find("Note:"), std::string::npos) << text;
      EXPECT_EQ(json.find("\"note\""), std::string::npos) << json;
    } else {
      EXPECT_NE(text.find("Note:     " + c.note + "\n"), std::string::npos) << text;
      EXPECT_EQ(json_string_at(json, "note"), c.note);
    }
  }
}

// The offsets of both times, from the native fields and from POSIX texts
// (whose sign turns round), and a daylight offset west of standard time,
// which swaps the seasons as the rule does.
TEST(Plan, OffsetsFromUtc) {
  struct Case {
    const char* rule;
    const char* lines;
  };
  const Case cases[] = {
      {"AAA-1:30BBB,3,-1,0,3600,10,-1,0,7200,1800",
       "Standard: \"AAA\", UTC+01:30\nDaylight: \"BBB\", UTC+02:00, clocks 30 min ahead\n"},
      {"AAA11.9BBB,3,-1,0,3600,10,-1,0,7200,32767",
       "Standard: \"AAA\", UTC-11:54\nDaylight: \"BBB\", UTC-02:47:53, clocks 9 h 6 min 7 s ahead\n"},
      {"IST-1GMT0,M10.5.0,M3.5.0/1", "Standard: \"GMT\", UTC+00:00\nDaylight: \"IST\", UTC+01:00, clocks 1 h ahead\n"},
      {"<-03>3<-02>,M3.5.0/-2,M10.5.0/-1",
       "Standard: \"-03\", UTC-03:00\nDaylight: \"-02\", UTC-02:00, clocks 1 h ahead\n"},
  };
  for (const Case& c : cases) {
    const std::string text = output_for({"--count", "0", c.rule});
    EXPECT_NE(text.find(c.lines), std::string::npos) << text;
  }
}

// Every transition's line fits 80 columns, even for the widest shift, a
// shift that carries the clock into the next day, and waits of a year.
TEST(Plan, LinesOfTransitionsFitEightyColumns) {
  for (const char* rule : {"EST5EDT,4,1,0,86399,10,-1,0,0,32767", "EST5EDT,1,1,0,3600,12,-1,0,7200,1800",
                           "<+1245>-12:45<+1345>,M9.5.0/2:45,M4.1.0/3:45", "EST5EDT,3,2,6,82800,11,1,0,3600,7200"}) {
    const std::string text = output_for({"--from", "2027-01-01", "--count", "6", rule});
    const std::size_t passes = text.find("\n\n");
    ASSERT_NE(passes, std::string::npos) << text;
    std::size_t lines = 0;
    for (std::size_t at = passes + 2; at < text.size(); ++lines) {
      const std::size_t end = text.find('\n', at);
      EXPECT_LE(end - at, 80u) << text.substr(at, end - at);
      at = end + 1;
    }
    EXPECT_EQ(lines, 6u) << text;
  }
  EXPECT_NE(output_for({"--from", "2027-01-01", "--count", "1", "EST5EDT,4,1,0,86399,10,-1,0,0,32767"})
                .find("Sun 2027-04-04 23:59:59 -> Mon 09:06:06  start  +9:06:07  in 93 d 23:59:59\n"),
            std::string::npos);
}

// Names reach a terminal escaped as the error messages escape their texts;
// the JSON keeps their bytes (JsonRoundTripOfOddNames).
TEST(Plan, TextEscapesTheNamesBytes) {
  struct Case {
    const char* std_name;
    const char* dst_name;
    std::int32_t std_utc_offset;
    const char* names;
  };
  const Case cases[] = {
      {"EST", "EDT", -18'000, "Standard: \"EST\", UTC-05:00\nDaylight: \"EDT\", UTC-04:00"},
      {"E\x1b\r", "[2J", -18'000, "Standard: \"E\\x1b\\x0d\", UTC-05:00\nDaylight: \"[2J\", UTC-04:00"},
      {"\"\\\n", "\x7f\xe9\t", 3600,
       "Standard: \"\\x22\\x5c\\x0a\", UTC+01:00\nDaylight: \"\\x7f\\xe9\\x09\", UTC+02:00"},
      {"\x1b\x1b\x1b", "\r\r\r", 0,
       "Standard: \"\\x1b\\x1b\\x1b\", UTC+00:00\nDaylight: \"\\x0d\\x0d\\x0d\", UTC+01:00"},
  };
  for (const Case& c : cases) {
    const std::string text = written_by([&](OutputStream& out) {
      PlanText writer(out);
      writer.rule_read(
          shown_with_names(std::string(c.std_name) + "5" + c.dst_name, c.std_name, c.dst_name, c.std_utc_offset));
    });
    EXPECT_NE(text.find(c.names), std::string::npos) << text;
    for (const char character : text) {
      const auto byte = static_cast<unsigned char>(character);
      EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte < 0x7f)) << "raw byte " << int{byte} << " in " << text;
    }
  }
}

// Output that cannot be written is found and its reason kept, whether it
// fails when a full block is handed on or at the last flush: a full device,
// a stream that cannot be written at all.
TEST(PlanOutput, AWriteThatFailsKeepsItsReason) {
  struct Case {
    const char* path;
    const char* mode;
    std::size_t bytes;
    int error;
  };
  // Ten bytes stay in the buffer until the flush, while the larger sizes can fail during put
  // already; the reason must be the same either way. A stream opened for reading refuses writes
  // with EBADF. The last case is the counterpart: the same large size written without an error
  // gives 0.
  const Case cases[] = {
      {"/dev/full", "w", 10, ENOSPC}, {"/dev/full", "w", 65'536, ENOSPC}, {"/dev/full", "w", 300'000, ENOSPC},
      {"/dev/null", "r", 10, EBADF},  {"/dev/null", "r", 300'000, EBADF}, {"/dev/null", "w", 300'000, 0},
  };
  for (const Case& c : cases) {
    std::FILE* file = std::fopen(c.path, c.mode);
    ASSERT_NE(file, nullptr) << c.path;
    {
      // The inner block ends the OutputStream before fclose, so it never outlives the file it
      // writes to.
      OutputStream out(file);
      out.put(std::string(c.bytes, 'x'));
      EXPECT_EQ(out.flush(), c.error == 0) << c.path << " " << c.bytes;
      EXPECT_EQ(out.error(), c.error) << c.path << " " << c.bytes;
      // A second flush has nothing new to write but must still report the failure, or a caller
      // that checks only at the end would miss it.
      EXPECT_EQ(out.flush(), c.error == 0) << "a failure stays: " << c.path << " " << c.bytes;
    }
    std::fclose(file);
  }
}

// Standard output that could not be written is status 1 and one line with
// the reason, as GNU tools say it; output that was written is 0.
TEST(PlanOutput, StandardOutputThatCannotBeWritten) {
  struct Case {
    const char* path;
    const char* mode;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"/dev/full", "w", 1, "^program: write error: No space left on device\n$"},
      {"/dev/null", "r", 1, "^program: write error: Bad file descriptor\n$"},
      {"/dev/null", "w", 0, "^$"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          if (std::freopen(c.path, c.mode, stdout) == nullptr) std::_Exit(99);
          std::fputs(plan_usage, stdout);
          std::exit(finish_standard_output("program"));
        },
        ::testing::ExitedWithCode(c.status), c.message)
        << c.path;
  }
}

// The plan's own time formatting agrees with timestamp_text over the years
// 1 .. 9999 (a stride that meets every month, weekday and leap rule), and
// writes the years beyond with all their digits.
TEST(PlanFormat, WallTimesAsTheRuntimeWritesThem) {
  const std::int64_t first = -62'135'596'800;  // 0001-01-01 00:00:00
  const std::int64_t last = 253'402'300'799;   // 9999-12-31 23:59:59
  std::size_t compared = 0;
  for (std::int64_t seconds = first; seconds <= last; seconds += 86'400 * 97 + 3'607) {
    for (const std::int64_t at : {seconds, seconds + 59, seconds - seconds % 86'400 + 86'399}) {
      if (at < first || at > last) continue;
      const WallTime time{at, 123'456'789};
      ASSERT_EQ(written_by([&](OutputStream& out) { put_wall_time(out, time, true); }), timestamp_text(time).data())
          << at;
      ++compared;
    }
  }
  EXPECT_GT(compared, 100'000u);
  for (const auto& [seconds, text] : std::vector<std::pair<std::int64_t, const char*>>{
           {253'402'302'600, "10000-01-01 00:30:00"}, {-62'135'596'801, "0000-12-31 23:59:59"}}) {
    EXPECT_EQ(written_by([time = WallTime{seconds, 0}](OutputStream& out) { put_wall_time(out, time, false); }), text);
  }
}

}  // namespace
}  // namespace scd
