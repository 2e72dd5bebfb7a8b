#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/simulated_platform.hpp"
#include "test_support.hpp"
#include "tzif_bytes.hpp"
#include "tzrule/parse_time_zone.hpp"

namespace scd {
namespace {

namespace fs = std::filesystem;

const std::string berlin_tz = "CET-1CEST,M3.5.0,M10.5.0/3";

const TimeZoneRule berlin_rule = {
    {'C', 'E', 'T'}, -10, {'C', 'E', 'S'}, 3, -1, 0, 7200, 10, -1, 0, 10800, 3600, RuleForm::zone_name};
const TimeZoneRule dublin_rule = {
    {'G', 'M', 'T'}, 0, {'I', 'S', 'T'}, 3, -1, 0, 3600, 10, -1, 0, 7200, 3600, RuleForm::zone_name};

void write_file(const fs::path& path, const std::vector<unsigned char>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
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
    fs::create_directory_symlink("Good", z / "Linked");            // inside: followed
    fs::create_symlink("../Good/Zone", z / "Europe" / "Link");     // inside: followed
    fs::create_symlink(root_ / "outside" / "Zone", z / "Out");     // outside: refused
    fs::create_symlink("../../outside/Zone", z / "Good" / "Escape");
    fs::create_directory_symlink(root_ / "outside", z / "Away");
    fs::create_symlink("Nowhere", z / "Dangling");
    fs::create_directory_symlink(z, root_ / "zoneinfo-link");
  }
  void TearDown() override { fs::remove_all(root_); }

  TimeZoneRule parsed(const std::string& text, const std::string& tzdir) {
    SimulatedPlatform platform;
    platform.set_environment("TZDIR", tzdir);
    TimeZoneRule rule{};
    parse_time_zone(rule, text.c_str(), platform, platform.clock());
    return rule;
  }
  TimeZoneRule parsed(const std::string& text) { return parsed(text, zoneinfo_.string()); }

  fs::path root_;
  fs::path zoneinfo_;
};

TEST_F(ZoneReader, ReadsTheFooterOfTheZonesFile) {
  struct Case {
    const char* text;
    TimeZoneRule expected;
  };
  const Case cases[] = {
      {"Good/Zone", berlin_rule},   {":Good/Zone", berlin_rule},   {":Top", berlin_rule},
      {"Linked/Zone", berlin_rule}, {"Europe/Link", berlin_rule},  {"Europe/Dublin", dublin_rule},
      {"right/Europe/Berlin", berlin_rule},  // with leap-second records
  };
  for (const Case& c : cases) EXPECT_EQ(parsed(c.text), c.expected) << c.text;
  // Through a linked zoneinfo directory, and with TZ holding the name.
  EXPECT_EQ(parsed("Good/Zone", (root_ / "zoneinfo-link").string()), berlin_rule);
  SimulatedPlatform platform;
  platform.set_environment("TZDIR", zoneinfo_.string());
  platform.set_environment("TZ", ":Europe/Dublin");
  TimeZoneRule rule{};
  parse_time_zone(rule, "", platform, platform.clock());
  EXPECT_EQ(rule, dublin_rule);
}

TEST_F(ZoneReader, RefusesNamesAndFilesThatCannotServe) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"../etc/passwd", "zone \"../etc/passwd\": a zone name has no \".\" or \"..\" component at position 1"},
      {"Good/../../outside/Zone", "a zone name has no \".\" or \"..\" component at position 6"},
      {"/etc/passwd", "zone \"/etc/passwd\": a zone name has no empty component and does not begin or end with \"/\""},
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
      {"Asia/Tokyo", "zone \"Asia/Tokyo\": keeps no daylight-saving time (its rule is \"JST-9\")"},
      {"Asia/Future", "zone \"Asia/Future\": has no rule for future years"},
      {"Day/Of_Year", "zone \"Day/Of_Year\": day-of-year dates are not supported (its rule is \"CET-1CEST,J60,J300\")"},
      {"Bad/Rule", "the two transitions must be separated by a comma (its rule is \"CET-1CEST,M3.5.0\")"},
      {"Version/One", "its file is a TZif file of version 1, which has no rule for future years"},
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

TEST_F(ZoneReader, AMissingZoneinfoDirectoryIsNamed) {
  const auto end = test::end_of([&] { parsed("Good/Zone", (root_ / "none").string()); });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->exit_status(), 2);
  EXPECT_STREQ(end->message(),
               "zone \"Good/Zone\": the zoneinfo directory cannot be found: No such file or directory");
}

// The tz database of this machine, when it has one.
TEST(SystemZones, BerlinAndDublin) {
  if (!fs::exists("/usr/share/zoneinfo/Europe/Berlin") || !fs::exists("/usr/share/zoneinfo/Europe/Dublin")) {
    GTEST_SKIP() << "no tz database in /usr/share/zoneinfo (Debian package tzdata)";
  }
  SimulatedPlatform platform;  // no TZDIR: the default directory
  TimeZoneRule rule{};
  parse_time_zone(rule, "Europe/Berlin", platform, platform.clock());
  EXPECT_EQ(rule, berlin_rule);
  parse_time_zone(rule, ":Europe/Dublin", platform, platform.clock());
  EXPECT_EQ(rule, dublin_rule);
}

}  // namespace
}  // namespace scd
