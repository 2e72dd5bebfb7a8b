#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "daemon/rule_source.hpp"
#include "plan/plan_run.hpp"
#include "platform/linux/zoneinfo_file.hpp"
#include "platform/simulated/simulated_platform.hpp"
#include "test_support.hpp"
#include "tzif_bytes.hpp"
#include "tzrule/native/native_rule.hpp"
#include "tzrule/rule_reading.hpp"

namespace scd {
namespace {

TimeZoneRule parsed(const std::string& text) { return test::rule_of(text); }
TimeZoneRule parsed(const std::string& text, SimulatedPlatform& platform) { return test::rule_of(text, platform); }

TimeZoneRule rule_with(void (*change)(TimeZoneRule&)) {
  TimeZoneRule rule = default_time_zone_rule;
  change(rule);
  return rule;
}

TEST(ReadTimeZone, NoTextAndNoTzGiveTheTwelveDefaults) {
  RuleReading read;
  read.schedule.yearly->start.month = 99;  // whatever the schedule held before
  SimulatedPlatform platform;
  EXPECT_FALSE(read_time_zone("", platform, platform.clock(), read));
  const TimeZoneRule expected = {{'E', 'S', 'T'}, -18'000, {'E', 'D', 'T'}, {4, 1, 0, 3600}, {10, -1, 0, 7200}, 3600};
  EXPECT_EQ(record_of(read.schedule), expected);
}

TEST(ReadTimeZone, TzIsTheRuleTextOnlyWhenTheParameterIsEmpty) {
  SimulatedPlatform platform;
  platform.set_environment("TZ", "AAA3BBB,5");
  EXPECT_EQ(parsed("", platform), rule_with([](TimeZoneRule& r) {
              r.std_name = {'A', 'A', 'A'};
              r.std_utc_offset = -10'800;
              r.dst_name = {'B', 'B', 'B'};
              r.start.month = 5;
            }));
  EXPECT_EQ(parsed("CCC2DDD,6", platform), rule_with([](TimeZoneRule& r) {
              r.std_name = {'C', 'C', 'C'};
              r.std_utc_offset = -7'200;
              r.dst_name = {'D', 'D', 'D'};
              r.start.month = 6;
            }));
  platform.set_environment("TZ", "");
  EXPECT_EQ(parsed("", platform), default_time_zone_rule);
}

TEST(ReadTimeZone, WorkedExamples) {
  EXPECT_EQ(parsed("EST5EDT,4,1,0,3600,10,-1,0,7200,3600"), default_time_zone_rule);
  EXPECT_EQ(parsed("AAA-1:30BBB,3,-1,0,3600,10,-1,0,7200,3600"), rule_with([](TimeZoneRule& r) {
              r.std_name = {'A', 'A', 'A'};
              r.std_utc_offset = 5'400;
              r.dst_name = {'B', 'B', 'B'};
              r.start.month = 3;
              r.start.week = -1;
            }));
}

TEST(ReadTimeZone, ZonePart) {
  struct Case {
    std::string text;
    std::string std_name;
    std::int16_t std_offset;  // tenths of an hour west of UTC, as the form writes them
    std::string dst_name;
  };
  const Case cases[] = {
      {"AAA5:30BBB", "AAA", 55, "BBB"},
      {"AAA-3:30BBB", "AAA", -35, "BBB"},
      {"AAA-0:30BBB", "AAA", -5, "BBB"},  // the sign comes from the character
      {"AAA10BBB", "AAA", 100, "BBB"},
      {"AAA-7BBB", "AAA", -70, "BBB"},
      {"AAA+2BBB", "AAA", 20, "BBB"},
      {"AAA5:45BBB", "AAA", 57, "BBB"},  // the minutes' share is cut to one decimal
      {"AAA4.25BBB", "AAA", 42, "BBB"},
      {"AAA4.25BBB,", "AAA", 42, "BBB"},
      {"AAABBB", "AAA", 50, "BBB"},         // no offset text
      {"AAA:30BBB", "AAA", 50, "BBB"},      // no hours: no native offset, the default stays
      {"AAA 6 BBB", "AAA", 60, "BBB"},      // blanks around the offset are ignored
      {"AAA -1:30BBB", "AAA", -15, "BBB"},  // ... and the minutes take the sign after them
      {"AAA5x:3BBB", "AAA", 50, "BBB"},     // hours unreadable, 3 minutes cut to 0.0
      {"ABCDE,4", "EST", 50, "EDT"},        // a zone part shorter than six characters keeps the defaults
      {",4", "EST", 50, "EDT"},
  };
  // The native reader's own reading: texts of no native shape among these
  // are refused before they reach it (EachTextOfNoShapeIsRefusedWithWhatToWrite).
  for (const Case& c : cases) {
    TimeZoneRule rule = default_time_zone_rule;
    EXPECT_FALSE(read_native_rule(rule, c.text)) << c.text;
    EXPECT_EQ(std::string(rule.std_name.data(), 3), c.std_name) << c.text;
    EXPECT_EQ(rule.std_utc_offset, -c.std_offset * 360) << c.text;
    EXPECT_EQ(std::string(rule.dst_name.data(), 3), c.dst_name) << c.text;
  }
}

// The form's offset has three digits: one that its minutes carry beyond
// 99.9 hours is refused as an item outside its range is (status 2).
TEST(ReadTimeZone, OffsetBeyondThreeDigitsIsRefused) {
  for (const char* text : {"AAA99.9:59BBB", "AAA-99.9:06BBB,4,1,0,3600,10,-1,0,7200,3600"}) {
    auto end = test::end_of([&] { parsed(text); });
    ASSERT_TRUE(end) << text;
    EXPECT_EQ(end->exit_status(), 2) << text;
    EXPECT_NE(std::string(end->message()).find("is beyond 99.9 hours with its minutes at position 4"),
              std::string::npos)
        << end->message();
  }
  // 99.9 with 5 minutes is cut to 99.9 and serves.
  EXPECT_EQ(parsed("AAA99.9:05BBB").std_utc_offset, -999 * 360);
}

TEST(ReadTimeZone, RuleItems) {
  struct Case {
    std::string text;
    TimeZoneRule expected;
  };
  const Case cases[] = {
      {"EST5EDT", default_time_zone_rule},
      {"EST5EDT,", default_time_zone_rule},
      {"EST5EDT,3,2", rule_with([](TimeZoneRule& r) {
         r.start.month = 3;
         r.start.week = 2;
       })},
      {"EST5EDT,,,,,,,,,1800", rule_with([](TimeZoneRule& r) { r.shift = 1800; })},
      {"EST5EDT, 3 ,  , -1 ,7200 ", rule_with([](TimeZoneRule& r) {
         r.start.month = 3;
         r.start.day = -1;
         r.start.time = 7200;
       })},
      {"EST5EDT,4,0,26,3600,10,0,3,7200,1800", rule_with([](TimeZoneRule& r) {
         r.start.week = 0;
         r.start.day = 26;
         r.end.week = 0;
         r.end.day = 3;
         r.shift = 1800;
       })},
      {"EST5EDT,+4,-0,7,0,10,-1,0,7200,0", rule_with([](TimeZoneRule& r) {
         r.start.week = 0;
         r.start.day = 7;
         r.start.time = 0;
         r.shift = 0;
       })},
      // Past the ninth item nothing is looked at, a colon included.
      {"AAA5BBB,4,1,0,3600,10,-1,0,7200,3600,garbage,1:2", rule_with([](TimeZoneRule& r) {
         r.std_name = {'A', 'A', 'A'};
         r.dst_name = {'B', 'B', 'B'};
       })},
  };
  for (const Case& c : cases) EXPECT_EQ(parsed(c.text), c.expected) << c.text;
}

TEST(ReadTimeZone, ItemsOutOfTheDayOrTheYearAreStoredAsRead) {
  // The ranges of the rule are checked once all items are read (check_native_ranges).
  TimeZoneRule rule = default_time_zone_rule;
  EXPECT_FALSE(read_rule_items(rule, {"13,1,0,86400,0,-1,0,7200,32767", 9}));
  EXPECT_EQ(rule, rule_with([](TimeZoneRule& r) {
              r.start.month = 13;
              r.start.time = 86'400;
              r.end.month = 0;
              r.shift = 32'767;
            }));
}

TEST(ReadTimeZone, MalformedItemEndsWithItsPositionAndField) {
  struct Case {
    std::string text;
    std::string message;
  };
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
      // The shift has one range, whichever side of it an item lies.
      {"EST5EDT,,,,,,,,,-3600", "rule item 9 (SHIFT) at position 17: -3600 is outside 0 to 32767"},
      {"EST5EDT,,,,,,,,,40000", "rule item 9 (SHIFT) at position 17: 40000 is outside 0 to 32767"},
      {"EST5EDT,,,,,,,,,32768", "rule item 9 (SHIFT) at position 17: 32768 is outside 0 to 32767"},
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

TEST(ReadTimeZone, RuleTextFromTzLongerThan32767IsRefused) {
  SimulatedPlatform platform;
  platform.set_environment("TZ", "EST5EDT," + std::string(32'760, '1'));
  auto end = test::end_of([&] { parsed("", platform); });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->exit_status(), 2);
  EXPECT_STREQ(end->message(), "in TZ: the rule text is longer than 32767 characters");
}

// A zoneinfo directory with a few zones and the index that lists them.
class RuleTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/scd-rule-texts-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    zoneinfo_ = pattern;
    const std::pair<const char*, const char*> zones[] = {
        {"Europe/Berlin", "CET-1CEST,M3.5.0,M10.5.0/3"},
        {"Europe/Paris", "CET-1CEST,M3.5.0,M10.5.0/3"},
        {"Europe/London", "GMT0BST,M3.5.0/1,M10.5.0"},
        {"GB", "GMT0BST,M3.5.0/1,M10.5.0"},
        {"America/New_York", "EST5EDT,M3.2.0,M11.1.0"},
        {"EST5EDT", "EST5EDT,M3.2.0,M11.1.0"},
        {"Australia/Sydney", "AEST-10AEDT,M10.1.0,M4.1.0/3"},
        {"America/Nuuk", "WGT3WGST,M3.5.0/-2,M10.5.0/-1"},
        {"CET", "CET-1CEST,M3.5.0,M10.5.0/3"},
    };
    for (const auto& [name, footer] : zones) test::write_file(zoneinfo_ / name, test::tzif_file('2', footer));
    const std::string index =
        "# version test\nR EU 1981 ma - Mar lastSu 1u 1 S\nZ Europe/Berlin 0:53:28 - LMT 1893 Ap\n"
        "Z Europe/Paris 0:9:21 - LMT 1891 Mar 16\nZ Europe/London -0:1:15 - LMT 1847 D\n"
        "Z America/New_York -4:56:2 - LMT 1883 N 18 17u\nZ Australia/Sydney 10:4:52 - LMT 1895 F\n"
        "Z America/Nuuk -3:26:56 - LMT 1916 Jul 28\nL Europe/London GB\nL America/New_York EST5EDT\n";
    test::write_file(zoneinfo_ / "tzdata.zi", {index.begin(), index.end()});
  }
  void TearDown() override { std::filesystem::remove_all(zoneinfo_); }

  std::filesystem::path zoneinfo_;
};

enum class Source { parameter, tz, rule_file };

// The rule in a line: its form, names, standard offset in tenths of an hour
// west of UTC (as the native form writes it) and the nine items.
std::string reading_of(const RuleReading& read) {
  const TimeZoneRule r = record_of(read.schedule);
  const char* const forms[] = {"native", "posix", "zone"};
  char line[160];
  std::snprintf(line, sizeof line, "%s %.3s %d %.3s %d,%d,%d,%d,%d,%d,%d,%d,%d", forms[static_cast<int>(read.form)],
                r.std_name.data(), -r.std_utc_offset / 360, r.dst_name.data(), r.start.month, r.start.week, r.start.day,
                r.start.time, r.end.month, r.end.week, r.end.day, r.end.time, r.shift);
  std::string text = line;
  if (r.start.days_after != 0 || r.end.days_after != 0) {
    text += " days after " + std::to_string(r.start.days_after) + "," + std::to_string(r.end.days_after);
  }
  return text;
}

// Each text as the user writes it, from where it came: the rule it reads
// as, or the message it is refused with.
TEST_F(RuleTexts, EachTextReadsAsMeantOrIsRefusedWithTheFix) {
  constexpr const char* builtin = "native EST 50 EDT 4,1,0,3600,10,-1,0,7200,3600";
  constexpr const char* berlin = "zone CET -10 CES 3,-1,0,7200,10,-1,0,10800,3600";
  constexpr const char* london = "zone GMT 0 BST 3,-1,0,3600,10,-1,0,7200,3600";
  const std::string z = zoneinfo_.string();
  struct Case {
    std::string text;
    Source source;
    std::string reading;  // the rule, or "refused: " and the message
  };
  const Case cases[] = {
      // A word that names no zone: native only as six capitals, else the zones it may mean.
      {"ESTEDT", Source::parameter, builtin},
      {"GB", Source::parameter, london},
      {"London", Source::parameter, "refused: in the parameter: London: no zone has this name; write Europe/London"},
      {"Londn", Source::parameter, "refused: in the parameter: Londn: no zone has this name; write Europe/London"},
      {"new_york", Source::parameter,
       "refused: in the parameter: new_york: no zone has this name; write America/New_York"},
      {"EuropeBerlin", Source::parameter,
       "refused: in the parameter: EuropeBerlin: no zone has this name; write Europe/Berlin"},
      {"Sydney", Source::tz, "refused: in TZ: Sydney: no zone has this name; write Australia/Sydney"},
      {"Europe", Source::parameter,
       "refused: in the parameter: Europe: a folder of zones; write a zone's full name, such as Europe/Berlin"},
      {"estedt", Source::parameter, "refused: in the parameter: estedt: no zone has this name; write :EST5EDT"},
      {"xyz", Source::parameter,
       "refused: in the parameter: xyz: not a rule; write a zone name (Europe/Berlin), a POSIX string "
       "(CET-1CEST,M3.5.0,M10.5.0/3) or the native form (EST5EDT,4,1,0,3600,10,-1,0,7200,3600)"},
      // A POSIX string without dates: the full strings the zones write for it.
      {"CET-1CEST", Source::parameter,
       "refused: in the parameter: POSIX rule \"CET-1CEST\": has no dates for daylight-saving time; write "
       "CET-1CEST,M3.5.0,M10.5.0/3 (the rule of Europe/Berlin, Europe/Paris)"},
      {"EST5EDT4", Source::parameter,
       "refused: in the parameter: POSIX rule \"EST5EDT4\": has no dates for daylight-saving time; write "
       "EST5EDT,M3.2.0,M11.1.0 (the rule of America/New_York)"},
      {"AEST-10AEDT", Source::tz,
       "refused: in TZ: POSIX rule \"AEST-10AEDT\": has no dates for daylight-saving time; write "
       "AEST-10AEDT,M10.1.0,M4.1.0/3 (the rule of Australia/Sydney)"},
      {"<+03>-3<+04>", Source::parameter,
       "refused: in the parameter: POSIX rule \"<+03>-3<+04>\": has no dates for daylight-saving time; write them "
       "after it, as in <+03>-3<+04>,M3.5.0,M10.5.0/3 (month, week 1 to 5, weekday, time of each change)"},
      {"AEST-10", Source::parameter,
       "refused: in the parameter: AEST-10: a POSIX string without daylight saving: nothing to do"},
      // Native texts with three-letter names read as they always have.
      {"EST5EDT", Source::parameter, builtin},
      {"CET-1CES", Source::parameter, "native CET -10 CES 4,1,0,3600,10,-1,0,7200,3600"},
      {"AAA-1:30BBB,3,-1,0,3600,10,-1,0,7200,3600", Source::parameter,
       "native AAA -15 BBB 3,-1,0,3600,10,-1,0,7200,3600"},
      // TZ and the rule file trimmed as the parameter is, for every form; a refusal names its source.
      {"Europe/Berlin ", Source::tz, berlin},
      {"  Europe/Berlin  ", Source::rule_file, berlin},
      {" CET-1CEST,M3.5.0,M10.5.0/3 ", Source::tz, "posix CET -10 CES 3,-1,0,7200,10,-1,0,10800,3600"},
      {"EST5EDT ", Source::tz, builtin},
      {"Londn ", Source::rule_file,
       "refused: in TZ of the rule file /etc/default/scd: Londn: no zone has this name; write Europe/London"},
      {"EST5EDT,13", Source::rule_file,
       "refused: in TZ of the rule file /etc/default/scd: START_MONTH 13 is outside 1 to 12 (a month)"},
      // Day-of-year dates, in both ways of writing them: n counts from 0 and
      // counts 29 February (1 January and n days after), Jn never counts it.
      {"CET-1CEST,60,M10.5.0", Source::parameter, "posix CET -10 CES 1,0,1,7200,10,-1,0,7200,3600 days after 60,0"},
      {"CET-1CEST,J60,M10.5.0", Source::tz, "posix CET -10 CES 3,0,1,7200,10,-1,0,7200,3600"},
      {"CET-1CEST,59,300", Source::tz, "posix CET -10 CES 1,0,1,7200,1,0,1,7200,3600 days after 59,300"},
      {"CET-1CEST,J59/1,J365/-1", Source::tz, "posix CET -10 CES 2,0,28,3600,12,0,31,-3600,3600"},
      // A quoted text where a name stands is a POSIX string's: its reader says why it is no name.
      {"ABC-3<x y>", Source::tz,
       "refused: in TZ: POSIX rule \"ABC-3<x y>\": the daylight-saving name must be three or more letters, or <...> "
       "at position 6"},
      // Native items after a POSIX zone part are no days of the year.
      {"CET-1CEST,3,-1", Source::tz,
       "refused: in TZ: CET-1CEST,3,-1: native items follow names of three letters and an offset [+|-]h[h][:mm]; "
       "write CET-1CES,3,-1"},
      // A path to a zone's file: read as the zone when it lies inside the zoneinfo directory.
      {z + "/Europe/Berlin", Source::parameter, berlin},
      {":" + z + "/GB", Source::tz, london},
      {"/etc/passwd", Source::parameter,
       "refused: in the parameter: zone \"/etc/passwd\": its file lies outside the zoneinfo directory"},
      {z + "/../x/Europe/Berlin", Source::parameter,
       "refused: in the parameter: zone \"" + z +
           "/../x/Europe/Berlin\": a zone name has no \".\" or \"..\" component at position " +
           std::to_string(z.size() + 2)},
  };
  for (const Case& c : cases) {
    SimulatedPlatform platform;
    platform.read_zone_files_with(read_zoneinfo_file);
    platform.set_environment("TZDIR", z);
    if (c.source != Source::parameter) platform.set_environment("TZ", c.text);
    if (c.source == Source::rule_file) platform.set_environment("SCD_RULE_FILE", "/etc/default/scd");
    std::string reading;
    const auto end = test::end_of([&] {
      ParameterText parameter;
      const char* const words[] = {c.text.c_str()};
      join_arguments(parameter, c.source == Source::parameter ? 1 : 0, words, 0);
      reading = reading_of(read_rule_at_entry(parameter, platform, platform, test::at(2027, 1, 1, 0, 0, 0)).read);
    });
    if (end) {
      EXPECT_EQ(end->exit_status(), 2) << c.text;
      reading = std::string("refused: ") + end->message();
    }
    EXPECT_EQ(reading, c.reading) << c.text;
  }
}

// The TZ strings users have, from other libraries' tests and real
// machines: a native text only in the native shape (three letters, an
// offset [+|-]h[h][:mm], three letters), everything else of the POSIX
// shape as a POSIX string, each refusal with the reading it would take.
TEST_F(RuleTexts, EachTzStringReadsInTheFormItsShapeSays) {
  constexpr const char* builtin = "native EST 50 EDT 4,1,0,3600,10,-1,0,7200,3600";
  const std::string nothing_to_do = ": a POSIX string without daylight saving: nothing to do";
  const std::string no_dates = "\": has no dates for daylight-saving time; write ";
  struct Case {
    std::string text;
    std::string reading;  // the rule, or "refused: " and the message after "in the parameter: "
  };
  const Case cases[] = {
      // No daylight name: nothing to do, whatever the offset looks like.
      {"IST-5:30", "refused: IST-5:30" + nothing_to_do},
      {"NPT-5:45", "refused: NPT-5:45" + nothing_to_do},
      {"EST+05", "refused: EST+05" + nothing_to_do},
      {"UTC+00", "refused: UTC+00" + nothing_to_do},
      {"CET-01", "refused: CET-01" + nothing_to_do},
      {"AAA+24", "refused: AAA+24" + nothing_to_do},
      {"AAA-24", "refused: AAA-24" + nothing_to_do},
      {"AAA168", "refused: AAA168" + nothing_to_do},
      {"AAA+168", "refused: AAA+168" + nothing_to_do},
      {"AAA-168", "refused: AAA-168" + nothing_to_do},
      {"<+09>-9", "refused: <+09>-9" + nothing_to_do},
      // hhmm offsets: a POSIX string without dates, offered with hh:mm.
      {"WGT0300WGST",
       "refused: POSIX rule \"WGT0300WGST" + no_dates + "WGT3WGST,M3.5.0/-2,M10.5.0/-1 (the rule of America/Nuuk)"},
      {"AEST-1100AEDT", "refused: POSIX rule \"AEST-1100AEDT" + no_dates +
                            "them after it, as in AEST-11:00AEDT,M3.5.0,M10.5.0/3 (month, week 1 to 5, weekday, time "
                            "of each change)"},
      {"WGT03:00WGST",
       "refused: POSIX rule \"WGT03:00WGST" + no_dates + "WGT3WGST,M3.5.0/-2,M10.5.0/-1 (the rule of America/Nuuk)"},
      {"AAA30BBBB",
       "refused: POSIX rule \"AAA30BBBB\": an offset must be [+|-]hh[:mm[:ss]] with hh 0 to 24 at position 4"},
      // POSIX names or offsets before native items: the native reading.
      {"CET-1CEST,3,-1,0,7200,10,-1,0,10800,3600",
       "refused: CET-1CEST,3,-1,0,7200,10,-1,0,10800,3600: native items follow names of three letters and an "
       "offset [+|-]h[h][:mm]; write CET-1CES,3,-1,0,7200,10,-1,0,10800,3600"},
      {"AEST-1100AEDT,10,1,0,7200,4,1,0,10800,3600,more",
       "refused: AEST-1100AEDT,10,1,0,7200,4,1,0,10800,3600,more: native items follow names of three letters and an "
       "offset [+|-]h[h][:mm]; write AES-11AED,10,1,0,7200,4,1,0,10800,3600"},
      {"EST5EDT4,3",
       "refused: EST5EDT4,3: native items follow names of three letters and an offset [+|-]h[h][:mm]; "
       "write EST5EDT,3"},
      {"AAA-1BBBB,",
       "refused: AAA-1BBBB,: native items follow names of three letters and an offset [+|-]h[h][:mm]; "
       "write AAA-1BBB,"},
      {"EST5EDT3,3",
       "refused: EST5EDT3,3: native items follow names of three letters and an offset [+|-]h[h][:mm], "
       "as in AAA-1:30BBB,3,-1,0,3600; a POSIX string writes dates instead, as in "
       "CET-1CEST,M3.5.0,M10.5.0/3"},
      {"IST-5:30,3,-1,0,3600",
       "refused: IST-5:30,3,-1,0,3600: names no daylight-saving time before its rule items; native items follow two "
       "names of three letters with the offset between them, as in AAA-1:30BBB,3,-1,0,3600,10,-1,0,7200,3600"},
      // The native shape reads as it always has.
      {"EST5EDT", builtin},
      {"ESTEDT", builtin},
      {"CET-1CES", "native CET -10 CES 4,1,0,3600,10,-1,0,7200,3600"},
      {"EST+05EDT", builtin},
      {"EST5:30EDT,3,-1,0,3600", "native EST 55 EDT 3,-1,0,3600,10,-1,0,7200,3600"},
      {"AAA-1:30BBB,3,-1,0,3600,10,-1,0,7200,3600", "native AAA -15 BBB 3,-1,0,3600,10,-1,0,7200,3600"},
      {"CET-1CES,3,-1,0,7200,10,-1,0,10800,3600", "native CET -10 CES 3,-1,0,7200,10,-1,0,10800,3600"},
      {"AES-10AED,10,1,0,7200,4,1,0,10800,3600", "native AES -100 AED 10,1,0,7200,4,1,0,10800,3600"},
      {"AAA0BBB,4,0,26,3600,10,0,3,7200,1800", "native AAA 0 BBB 4,0,26,3600,10,0,3,7200,1800"},
      {"EST5EDT,,,,,,,,,1800", "native EST 50 EDT 4,1,0,3600,10,-1,0,7200,1800"},
      // Decimal hours are native; a text of neither shape is no rule.
      {"AAA4.5BBB,3", "native AAA 45 BBB 3,1,0,3600,10,-1,0,7200,3600"},
      {"ABCDE,3",
       "refused: ABCDE,3: not a rule; write a zone name (Europe/Berlin), a POSIX string (CET-1CEST,M3.5.0,M10.5.0/3) "
       "or the native form (EST5EDT,4,1,0,3600,10,-1,0,7200,3600)"},
  };
  for (const Case& c : cases) {
    SimulatedPlatform platform;
    platform.read_zone_files_with(read_zoneinfo_file);
    platform.set_environment("TZDIR", zoneinfo_.string());
    std::string reading;
    const auto end = test::end_of([&] {
      ParameterText parameter;
      const char* const words[] = {c.text.c_str()};
      join_arguments(parameter, 1, words, 0);
      reading = reading_of(read_rule_at_entry(parameter, platform, platform, test::at(2027, 1, 1, 0, 0, 0)).read);
    });
    if (end) {
      EXPECT_EQ(end->exit_status(), 2) << c.text;
      const std::string message = end->message();
      const std::string source = "in the parameter: ";
      reading = "refused: " + (message.starts_with(source) ? message.substr(source.size()) : message);
    }
    EXPECT_EQ(reading, c.reading) << c.text;
  }
}

// A text of neither the native nor the POSIX shape, nor a zone's name, is
// refused with what it may mean, from the parameter and from TZ alike; never
// read with the built-in values in place of what it holds.
TEST_F(RuleTexts, EachTextOfNoShapeIsRefusedWithWhatToWrite) {
  const std::string three_forms =
      ": not a rule; write a zone name (Europe/Berlin), a POSIX string (CET-1CEST,M3.5.0,M10.5.0/3) or the native "
      "form (EST5EDT,4,1,0,3600,10,-1,0,7200,3600)";
  const std::string peer = "oooooooooovooooooooooooooooool9<ooooo2o-o-oooooookoorooooooooroo8";
  struct Case {
    std::string text;
    std::string message;  // after "in the parameter: " or "in TZ: "
  };
  const Case cases[] = {
      {"Europe/Paris,", "Europe/Paris,: a zone name takes no rule items; write Europe/Paris"},
      {"America/New_York,", "America/New_York,: a zone name takes no rule items; write America/New_York"},
      {"CET,", "CET,: a zone name takes no rule items; write CET"},
      {"Europe/Berlin,3,-1,0,3600", "Europe/Berlin,3,-1,0,3600: a zone name takes no rule items; write Europe/Berlin"},
      {"Berlin,", "Berlin,: no zone has this name; write Europe/Berlin"},
      {"Berlin,3,-1,0,3600", "Berlin,3,-1,0,3600: no zone has this name; write Europe/Berlin"},
      {",", "," + three_forms},
      {",4", ",4" + three_forms},
      {"abc,", "abc," + three_forms},
      {"x<y>z9", "x<y>z9" + three_forms},
      {peer, peer + three_forms},
      {"AAA:30BBB", "AAA:30BBB" + three_forms},  // no hours
      {"AAA5x:3BBB", "AAA5x:3BBB" + three_forms},
      {"AAA4.BBB,3", "AAA4.BBB,3" + three_forms},  // a point without tenths
      {"AAA BBB,3", "AAA BBB,3" + three_forms},
      {"EST5EDT\x1b[31mRED",
       "EST5EDT\\x1b[31mRED: a control character at position 8; names hold letters only: write EST5EDT"},
      {"\x1b[1mX5EDT,4,1,0,7200,10,-1,0,7200,3600",
       "\\x1b[1mX5EDT,4,1,0,7200,10,-1,0,7200,3600: not a rule (a control character at position 1); write a zone "
       "name (Europe/Berlin), a POSIX string (CET-1CEST,M3.5.0,M10.5.0/3) or the native form "
       "(EST5EDT,4,1,0,3600,10,-1,0,7200,3600)"},
  };
  for (const Case& c : cases) {
    for (const Source source : {Source::parameter, Source::tz}) {
      SimulatedPlatform platform;
      platform.read_zone_files_with(read_zoneinfo_file);
      platform.set_environment("TZDIR", zoneinfo_.string());
      if (source == Source::tz) platform.set_environment("TZ", c.text);
      const auto end = test::end_of([&] {
        ParameterText parameter;
        const char* const words[] = {c.text.c_str()};
        join_arguments(parameter, source == Source::parameter ? 1 : 0, words, 0);
        read_rule_at_entry(parameter, platform, platform, test::at(2027, 1, 1, 0, 0, 0));
      });
      ASSERT_TRUE(end) << c.text << " was read";
      EXPECT_EQ(end->exit_status(), 2) << c.text;
      EXPECT_EQ(end->message(), (source == Source::tz ? "in TZ: " : "in the parameter: ") + c.message) << c.text;
    }
  }
}

// The plan's note for a native text that also names a zone's file whose
// dates differ.
TEST_F(RuleTexts, TheNativeTextOfAZoneFileIsNoted) {
  SimulatedPlatform platform;
  platform.read_zone_files_with(read_zoneinfo_file);
  platform.set_environment("TZDIR", zoneinfo_.string());
  const WallTime reading = test::at(2027, 1, 1, 0, 0, 0);
  struct Case {
    const char* text;
    const char* note;
  };
  const Case cases[] = {
      {"EST5EDT",
       "EST5EDT is read as the native form (April to October); the zone file EST5EDT changes the clock March to "
       "November: write :EST5EDT to follow it"},
      {"EST5EDT,4,1,0,3600", ""},  // items written: the native form is meant
      {":EST5EDT", ""},
      {"CET-1CES", ""},  // no such file
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zone_file_note(test::reading_of(c.text, platform), c.text, platform, reading), c.note) << c.text;
  }
}

}  // namespace
}  // namespace scd
