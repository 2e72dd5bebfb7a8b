#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/linux/zoneinfo_file.hpp"
#include "platform/simulated/simulated_platform.hpp"
#include "test_support.hpp"
#include "transition/next_transition.hpp"
#include "tzif_bytes.hpp"
#include "tzrule/rule_reading.hpp"

namespace scd {
namespace {

namespace fs = std::filesystem;

const std::string berlin_tz = "CET-1CEST,M3.5.0,M10.5.0/3";

// Names are cut to three characters, so CEST is kept as CES. Week 5 becomes -1, the last Sunday of
// the month, and times are seconds of the day: 7200 is the default 02:00 of M3.5.0, 10800 the "/3"
// of October. The closing 3600 is daylight-saving time minus standard time, not an offset from UT.
const TimeZoneRule berlin_rule = {{'C', 'E', 'T'}, 3600, {'C', 'E', 'S'}, {3, -1, 0, 7200}, {10, -1, 0, 10800}, 3600};
// Dublin's footer calls IST the standard time and GMT the daylight-saving time, an hour behind it.
// The expected rule is turned round: GMT is standard, IST starts in March at 01:00 and ends in
// October at 02:00, and the shift is a positive 3600.
const TimeZoneRule dublin_rule = {{'G', 'M', 'T'}, 0, {'I', 'S', 'T'}, {3, -1, 0, 3600}, {10, -1, 0, 7200}, 3600};

// Zones whose files list changes ahead (UT instants of 2027 and 2028).
using test::casablanca_types;
using test::ramadan_ends;
using test::ramadan_starts;
using test::write_file;
constexpr std::int64_t summer_starts = 1'806'195'600;  // 2027-03-28 01:00:00 UT
constexpr std::int64_t summer_ends = 1'824'944'400;    // 2027-10-31 01:00:00 UT
constexpr std::int64_t moves_east = 1'843'430'400;     // 2028-06-01 00:00:00 UT
// The order matters, since transitions name these by index: 0 is winter time, 1 is summer time.
const std::vector<test::TzifType> berlin_types = {{3600}, {7200, true}};

// Moving `ends` changes one instant and nothing else, which the digest test relies on.
std::vector<unsigned char> ramadan_zone(std::int64_t ends = ramadan_ends) {
  return test::tzif_zone(casablanca_types, {{ramadan_starts, 1}, {ends, 0}}, "<+01>-1");
}

// A zoneinfo directory of crafted files, with a good zone file beside it
// (outside) that links from inside point to.
class ZoneReader : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/scd-zoneinfo-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    zoneinfo_ = root_ / "zoneinfo";
    const fs::path& z = zoneinfo_;
    write_file(root_ / "outside" / "Zone", test::tzif_file('2', berlin_tz));
    write_file(z / "Good" / "Zone", test::tzif_file('2', berlin_tz));
    write_file(z / "Top", test::tzif_file('3', berlin_tz));
    write_file(z / "right" / "Europe" / "Berlin", test::tzif_file('2', berlin_tz, 27));
    write_file(z / "Europe" / "Dublin", test::tzif_file('2', "IST-1GMT0,M10.5.0,M3.5.0/1"));
    write_file(z / "Asia" / "Tokyo", test::tzif_file('2', "JST-9"));
    write_file(z / "Asia" / "Future", test::tzif_file('2', ""));
    write_file(z / "Day" / "Of_Year", test::tzif_file('2', "CET-1CEST,J60,J300"));
    write_file(z / "Day" / "Zero", test::tzif_file('2', "CET-1CEST,J0,J300"));
    write_file(z / "Bad" / "Rule", test::tzif_file('2', "CET-1CEST,M3.5.0"));
    write_file(z / "Version" / "One", test::tzif_file(0, ""));
    const std::string text = "# zone.tab\n";
    write_file(z / "Not" / "TZif", {text.begin(), text.end()});
    std::vector<unsigned char> cut = test::tzif_file('2', berlin_tz);
    cut.resize(cut.size() / 2);
    write_file(z / "Cut" / "Zone", cut);
    std::vector<unsigned char> big = test::tzif_file('2', berlin_tz);
    big.resize(1024 * 1024 + 1, '\n');
    write_file(z / "Big" / "Zone", big);
    fs::create_directories(z / "Dir");
    ASSERT_EQ(mkfifo((z / "Pipe").c_str(), 0600), 0);
    fs::create_directory_symlink("Good", z / "Linked");         // inside: followed
    fs::create_symlink("../Good/Zone", z / "Europe" / "Link");  // inside: followed
    fs::create_symlink(root_ / "outside" / "Zone", z / "Out");  // outside: refused
    fs::create_symlink("../../outside/Zone", z / "Good" / "Escape");
    fs::create_directory_symlink(root_ / "outside", z / "Away");
    fs::create_symlink("Nowhere", z / "Dangling");
    fs::create_directory_symlink(z, root_ / "zoneinfo-link");

    write_file(z / "Ramadan" / "Zone", ramadan_zone());
    write_file(z / "Ramadan" / "Later", ramadan_zone(ramadan_ends + 3600));
    write_file(
        z / "Ramadan" / "Far",
        test::tzif_zone(casablanca_types,
                        {{-(std::int64_t{1} << 59), 1}, {0, 0}, {ramadan_starts, 1}, {ramadan_ends, 0}}, "<+01>-1"));
    write_file(z / "Ramadan" / "Wrong",
               test::tzif_zone(casablanca_types, {{ramadan_starts, 1}, {ramadan_ends, 0}}, "<+02>-2"));
    write_file(z / "Moves" / "East", test::tzif_zone({{10'800}, {14'400}}, {{moves_east, 1}}, "<+04>-4"));
    write_file(z / "Moves" / "Unnamed", test::tzif_zone({{10'800}, {14'400}}, {{moves_east, 1}}, ""));
    write_file(z / "Listed" / "Berlin",
               test::tzif_zone(berlin_types, {{summer_starts, 1}, {summer_ends, 0}}, berlin_tz));
    write_file(z / "Listed" / "Wrong", test::tzif_zone(berlin_types, {{summer_ends, 1}}, berlin_tz));
    write_file(z / "Flag" / "Only", test::tzif_zone({{3600}, {3600, true}}, {{ramadan_starts, 1}}, "<+01>-1"));
  }
  void TearDown() override { fs::remove_all(root_); }

  TimeZoneRule parsed(const std::string& text, const std::string& tzdir) {
    SimulatedPlatform platform;
    platform.read_zone_files_with(read_zoneinfo_file);
    platform.set_environment("TZDIR", tzdir);
    return test::rule_of(text, platform);
  }
  TimeZoneRule parsed(const std::string& text) { return parsed(text, zoneinfo_.string()); }
  // Read with the clock at `reading`, as the cycle would start there.
  TimeZoneRule parsed_at(const std::string& text, const WallTime& reading) {
    return record_of(read_at(text, reading).schedule);
  }
  RuleReading read_at(const std::string& text, const WallTime& reading) {
    SimulatedPlatform platform(reading);
    platform.read_zone_files_with(read_zoneinfo_file);
    platform.set_environment("TZDIR", zoneinfo_.string());
    return test::reading_of(text, platform);
  }

  fs::path root_;
  fs::path zoneinfo_;
};

TEST_F(ZoneReader, ReadsTheFooterOfTheZonesFile) {
  struct Case {
    const char* text;
    TimeZoneRule expected;
  };
  // A leading ":" is accepted and makes no difference to the zone found.
  const Case cases[] = {
      {"Good/Zone", berlin_rule},           {":Good/Zone", berlin_rule},  {":Top", berlin_rule},
      {"Linked/Zone", berlin_rule},         {"Europe/Link", berlin_rule}, {"Europe/Dublin", dublin_rule},
      {"right/Europe/Berlin", berlin_rule},  // with leap-second records
  };
  for (const Case& c : cases) EXPECT_EQ(parsed(c.text), c.expected) << c.text;
  // Through a linked zoneinfo directory, and with TZ holding the name.
  EXPECT_EQ(parsed("Good/Zone", (root_ / "zoneinfo-link").string()), berlin_rule);
  SimulatedPlatform platform;
  platform.read_zone_files_with(read_zoneinfo_file);
  platform.set_environment("TZDIR", zoneinfo_.string());
  platform.set_environment("TZ", ":Europe/Dublin");
  EXPECT_EQ(test::rule_of("", platform), dublin_rule);
}

TEST_F(ZoneReader, RefusesNamesAndFilesThatCannotServe) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"../etc/passwd", "zone \"../etc/passwd\": a zone name has no \".\" or \"..\" component at position 1"},
      {"Good/../../outside/Zone", "a zone name has no \".\" or \"..\" component at position 6"},
      {"/etc/passwd", "zone \"/etc/passwd\": its file lies outside the zoneinfo directory"},
      {"Good//Zone", "a zone name has no empty component"},
      {"Good/", "a zone name has no empty component"},
      {"Good/./Zone", "a zone name has no \".\" or \"..\" component"},
      {"Good/.Zone", "a zone name has no component beginning with \".\""},
      {"Good/Zo ne", "a zone name holds only letters, digits and / _ - + at position 8"},
      {"Good/Zone\\x", "a zone name holds only letters, digits and / _ - +"},
      {":", "zone \"\": a zone name must not be empty"},
      {"A/" + std::string(254, 'x'), "a zone name has at most 255 characters"},
      {"Foo/Bar", "zone \"Foo/Bar\": unknown zone"},
      {"Good/Zone/More", "zone \"Good/Zone/More\": unknown zone"},
      {":Dangling", "unknown zone"},
      {":Out", "zone \"Out\": its file lies outside the zoneinfo directory"},
      {"Good/Escape", "its file lies outside the zoneinfo directory"},
      {"Away/Zone", "its file lies outside the zoneinfo directory"},
      {"Day/Zero", "zone \"Day/Zero\": a Julian date Jn must have n 1 to 365 (its rule is \"CET-1CEST,J0,J300\")"},
      {"Bad/Rule", "the two transitions must be separated by a comma (its rule is \"CET-1CEST,M3.5.0\")"},
      {"Not/TZif", "zone \"Not/TZif\": its file is not a TZif file"},
      {"Cut/Zone", "zone \"Cut/Zone\": its TZif file is truncated"},
      {"Big/Zone", "its file is larger than 1 MiB"},
      {":Dir", "its file is not a regular file"},
      {":Pipe", "its file is not a regular file"},
  };
  for (const Case& c : cases) {
    const auto end = test::end_of([&] { parsed(c.text); });
    ASSERT_TRUE(end) << c.text;
    EXPECT_EQ(end->exit_status(), 2) << c.text;
    EXPECT_NE(std::string(end->message()).find(c.message), std::string::npos) << c.text << "\n" << end->message();
  }
}

// A footer of Julian days reads as the same dates of every year.
TEST_F(ZoneReader, ReadsAFooterOfJulianDays) {
  const TimeZoneRule rule = parsed_at("Day/Of_Year", test::at(2027, 1, 1, 0, 0, 0));
  EXPECT_EQ(rule.start, (TransitionDate{3, 0, 1, 7200}));  // J60: 1 March
  EXPECT_EQ(rule.end, (TransitionDate{10, 0, 27, 7200}));  // J300: 27 October
}

// The changes a file lists come first, each with its own shift: the local
// time just before it (UT plus the offset before), the offset after minus
// the offset before. The yearly rule follows when the footer keeps
// daylight-saving time; otherwise the last change's offset holds for good.
TEST_F(ZoneReader, FollowsTheChangesTheFileListsAhead) {
  const WallTime new_year = test::at(2027, 1, 1, 0, 0, 0);
  struct Case {
    const char* text;
    std::vector<ListedChange> changes;
    std::uint32_t count;
    bool yearly;
    const char* std_name;
    std::int32_t std_utc_offset;
  };
  const Case cases[] = {
      {"Ramadan/Zone",
       {{test::at(2027, 2, 7, 3, 0, 0).seconds, -3600}, {test::at(2027, 3, 14, 2, 0, 0).seconds, 3600}},
       2,
       false,
       "+01",
       3600},
      // Changes outside the years 1 .. 9999 are counted, not kept.
      {"Ramadan/Far",
       {{0, 3600}, {test::at(2027, 2, 7, 3, 0, 0).seconds, -3600}, {test::at(2027, 3, 14, 2, 0, 0).seconds, 3600}},
       4,
       false,
       "+01",
       3600},
      // A move of the standard offset for good: one step forward.
      {"Moves/East", {{test::at(2028, 6, 1, 3, 0, 0).seconds, 3600}}, 1, false, "+04", 14'400},
      // Nothing told after it: the file's own standard time names it.
      {"Moves/Unnamed", {{test::at(2028, 6, 1, 3, 0, 0).seconds, 3600}}, 1, false, "ZZZ", 14'400},
      // Changes the footer's rule gives too: it holds from the first on.
      {"Listed/Berlin", {}, 0, true, "CET", 3600},
  };
  for (const Case& c : cases) {
    const RuleReading read = read_at(c.text, new_year);
    const SeasonTime& standard = read.schedule.standard;
    const ListedChanges& listed = read.schedule.listed;
    EXPECT_EQ(listed.changes, c.changes) << c.text;
    EXPECT_EQ(listed.count, c.count) << c.text;
    EXPECT_NE(listed.digest, 0u) << c.text;
    EXPECT_EQ(read.schedule.yearly.has_value(), c.yearly) << c.text;
    EXPECT_EQ(standard.name, c.std_name) << c.text;
    EXPECT_EQ(standard.utc_offset, c.std_utc_offset) << c.text;
    EXPECT_EQ(read.form, RuleForm::zone_name) << c.text;
  }
  // The yearly part of a zone with a rule is the footer's, as without changes.
  EXPECT_EQ(parsed_at("Listed/Berlin", new_year), berlin_rule);
  EXPECT_EQ(parsed_at("Ramadan/Zone", new_year).shift, 0) << "no yearly shift";
}

// The digest ties a step record to the changes: it moves with any of them.
TEST_F(ZoneReader, TheDigestFollowsTheListedChanges) {
  const WallTime new_year = test::at(2027, 1, 1, 0, 0, 0);
  const auto listed_at = [&](const std::string& text, const WallTime& reading) {
    return read_at(text, reading).schedule.listed;
  };
  const ListedChanges zone = listed_at("Ramadan/Zone", new_year);
  EXPECT_EQ(listed_at("Ramadan/Zone", test::at(2027, 3, 1, 0, 0, 0)).digest, zone.digest) << "whatever the reading";
  EXPECT_NE(listed_at("Ramadan/Later", new_year).digest, zone.digest);
  EXPECT_NE(listed_at("Ramadan/Far", new_year).digest, zone.digest);
  // Good/Zone's one transition keeps its offset: no change, no digest.
  EXPECT_EQ(listed_at("Good/Zone", SimulatedPlatform().clock()), ListedChanges{});
}

// A zone with nothing changing after the reading has nothing to do, and
// the reading says why (the daemon waits for its file to change); a file
// whose rule disagrees with its last change is refused whatever the reading.
TEST_F(ZoneReader, NothingToDoOnlyWithNoChangeAfterTheReading) {
  struct Case {
    const char* text;
    WallTime reading;
    const char* nothing_ahead;  // empty: a change lies ahead
    const char* refusal;        // empty: read
  };
  const Case cases[] = {
      {"Ramadan/Zone", test::at(2027, 3, 14, 1, 59, 59), "", ""},
      {"Ramadan/Zone", test::at(2027, 3, 14, 2, 0, 0),
       R"(keeps no daylight-saving time and lists no change after 2027-03-14 02:00:00 (its rule is "<+01>-1"))", ""},
      {"Moves/East", test::at(2028, 6, 1, 2, 59, 59), "", ""},
      {"Moves/East", test::at(2029, 1, 1, 0, 0, 0),
       R"(keeps no daylight-saving time and lists no change after 2029-01-01 00:00:00 (its rule is "<+04>-4"))", ""},
      {"Moves/Unnamed", test::at(2029, 1, 1, 0, 0, 0),
       "its file tells nothing after 2028-06-01 03:00:00 and lists no change after 2029-01-01 00:00:00", ""},
      {"Listed/Berlin", test::at(2040, 1, 1, 0, 0, 0), "", ""},
      {"Flag/Only", test::at(2020, 1, 1, 0, 0, 0), R"(keeps no daylight-saving time (its rule is "<+01>-1"))", ""},
      {"Asia/Tokyo", test::at(2020, 1, 1, 0, 0, 0), R"(keeps no daylight-saving time (its rule is "JST-9"))", ""},
      {"Asia/Future", test::at(2020, 1, 1, 0, 0, 0), "has no rule for future years", ""},
      {"Version/One", test::at(2020, 1, 1, 0, 0, 0), "has no rule for future years", ""},
      {"Ramadan/Wrong", test::at(2020, 1, 1, 0, 0, 0), "",
       R"(zone "Ramadan/Wrong": the offset its file lists last is not the one its rule gives at that time (its rule is )"
       R"("<+02>-2"))"},
      {"Listed/Wrong", test::at(2020, 1, 1, 0, 0, 0), "",
       R"(zone "Listed/Wrong": the offset its file lists last is not the one its rule gives at that time (its rule is )"
       R"("CET-1CEST,M3.5.0,M10.5.0/3"))"},
  };
  for (const Case& c : cases) {
    RuleReading read;
    const auto end = test::end_of([&] { read = read_at(c.text, c.reading); });
    if (c.refusal[0] == '\0') {
      ASSERT_FALSE(end) << c.text << ": " << end->message();
      EXPECT_EQ(read.nothing_ahead, c.nothing_ahead) << c.text;
      EXPECT_EQ(next_transition_if_any(read.schedule, c.reading).has_value(), c.nothing_ahead[0] == '\0') << c.text;
      continue;
    }
    ASSERT_TRUE(end) << c.text;
    EXPECT_EQ(end->exit_status(), 2) << c.text;
    EXPECT_EQ(end->message(), std::string("in the parameter: ") + c.refusal) << c.text;
  }
}

TEST_F(ZoneReader, AMissingZoneinfoDirectoryIsNamed) {
  // The missing directory must be reported as such and not as an unknown zone, which would send
  // the user looking for a wrong name.
  const auto end = test::end_of([&] { parsed("Good/Zone", (root_ / "none").string()); });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->exit_status(), 2);
  EXPECT_STREQ(
      end->message(),
      "in the parameter: zone \"Good/Zone\": the zoneinfo directory cannot be found: No such file or directory");
}

// Files as zic writes them, from the tests' own zones (tests/zones), fat
// (the changes from 1981 up to 2037) and slim: the changes the footer does
// not give (the ends in September up to 1995), held up to where the footer's
// own end of 1995 falls; the Irish rule is the footer's from its first start.
TEST(CompiledZones, ListTheirChangesThenTheYearlyRule) {
  struct Case {
    const char* name;
    TimeZoneRule yearly;
    std::uint32_t count;
    std::int64_t held_until;  // UT
  };
  const Case cases[] = {
      {"Test/Berlin", berlin_rule, 30, test::at(1995, 10, 29, 1, 0, 0).seconds},
      {":Test/Dublin", dublin_rule, 0, test::at(1981, 3, 29, 1, 0, 0).seconds},
      {"Eire", dublin_rule, 0, test::at(1981, 3, 29, 1, 0, 0).seconds},
  };
  for (const char* zoneinfo : {test::test_zoneinfo, test::test_zoneinfo_slim}) {
    SimulatedPlatform platform(test::at(2027, 1, 1, 0, 0, 0));
    platform.read_zone_files_with(read_zoneinfo_file);
    platform.set_environment("TZDIR", zoneinfo);
    for (const Case& c : cases) {
      const RuleReading read = test::reading_of(c.name, platform);
      const ListedChanges& listed = read.schedule.listed;
      EXPECT_TRUE(read.schedule.yearly.has_value()) << c.name << " in " << zoneinfo;
      EXPECT_EQ(listed.count, c.count) << c.name << " in " << zoneinfo;
      EXPECT_EQ(listed.held_until, c.held_until) << c.name << " in " << zoneinfo;
      EXPECT_EQ(record_of(read.schedule), c.yearly) << c.name << " in " << zoneinfo;
    }
  }
}

// Changes listed ahead of a footer without daylight-saving time are followed
// through the last of them; a zone whose last change lies behind has nothing
// to do.
TEST(CompiledZones, ChangesListedAheadAreFollowedToTheLast) {
  SimulatedPlatform platform(test::at(2027, 1, 1, 0, 0, 0));
  platform.read_zone_files_with(read_zoneinfo_file);
  platform.set_environment("TZDIR", test::test_zoneinfo);
  const TransitionSchedule zone = test::schedule_read("Test/Casablanca", platform);
  EXPECT_FALSE(zone.yearly);
  const auto ahead = std::count_if(zone.listed.changes.begin(), zone.listed.changes.end(), [](const ListedChange& c) {
    return c.instant > test::at(2027, 1, 1, 0, 0, 0).seconds;
  });
  EXPECT_EQ(ahead, 2 * (2087 - 2027 + 1));  // two a year, 2027 to 2087

  const RuleReading abolished = test::reading_of("Test/Abolished", platform);
  EXPECT_EQ(abolished.nothing_ahead,
            R"(keeps no daylight-saving time and lists no change after 2027-01-01 00:00:00 (its rule is "CET-1"))");
  EXPECT_FALSE(next_transition_if_any(abolished.schedule, platform.clock())) << "nothing to do";
}

}  // namespace
}  // namespace scd
