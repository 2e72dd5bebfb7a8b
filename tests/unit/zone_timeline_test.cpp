// A zone file's timeline: its listed changes hold up to and including the
// last one, the footer's rule only after it, and a zone's fat, slim and
// version 1 files give the same steps.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "plan/plan_options.hpp"
#include "plan/plan_run.hpp"
#include "plan/plan_text.hpp"
#include "platform/linux/zoneinfo_file.hpp"
#include "platform/simulated/simulated_platform.hpp"
#include "step/step_record.hpp"
#include "test_support.hpp"
#include "transition/next_transition.hpp"
#include "tzif_bytes.hpp"
#include "tzrule/rule_words.hpp"

namespace scd {
namespace {

// A host that reads zone files from `zoneinfo`, or only those put into it
// when `zoneinfo` is empty.
SimulatedPlatform host_of(const std::string& zoneinfo) {
  SimulatedPlatform host;
  if (!zoneinfo.empty()) {
    host.read_zone_files_with(read_zoneinfo_file);
    host.set_environment("TZDIR", zoneinfo);
  }
  return host;
}

// The plan of `argv` as the tool prints it, and how it ended.
struct PlanRun {
  std::string text;
  Plan plan;
};
PlanRun plan_of(std::vector<const char*> argv, SimulatedPlatform& host) {
  argv.insert(argv.begin(), "seasonal-clock-plan");
  const PlanOptions options = parse_plan_options(static_cast<int>(argv.size()), argv.data());
  PlanRun run;
  test::MemoryFile file;
  {
    OutputStream out(file.file());
    PlanText text(out);
    PlanKeeper keeper(&text, true);
    run_plan(options, host, keeper);
    run.plan = keeper.plan();
  }
  run.text = file.text();
  if (run.plan.end) run.text += std::string("ended: ") + run.plan.end->message() + "\n";
  return run;
}

// Every zone and link name of the tests' tz database, from its index.
std::vector<std::string> test_zone_names() {
  std::ifstream index(std::string(test::test_zoneinfo) + "/tzdata.zi");
  std::vector<std::string> names;
  for (std::string line; std::getline(index, line);) {
    std::istringstream fields(line);
    std::string kind, first, second;
    fields >> kind >> first >> second;
    if (kind == "Z") names.push_back(first);
    if (kind == "L") names.push_back(second);
  }
  return names;
}

// "2001-03-25 03:00:00 -> 04:00:00" for each step of the plan: the clock
// before, the clock after.
std::vector<std::string> steps_of(const Plan& plan) {
  std::vector<std::string> steps;
  for (const PlannedPass& pass : plan.passes) {
    steps.push_back(test::text_of(pass.clock_shift.before).substr(0, 19) + " -> " +
                    test::text_of(pass.clock_shift.after).substr(0, 19));
  }
  return steps;
}

// The first line where two texts part, both ways; empty when they do not.
std::string first_difference(const std::string& a, const std::string& b) {
  std::istringstream one(a), two(b);
  std::string x, y;
  for (int line = 1;; ++line) {
    const bool more_one = static_cast<bool>(std::getline(one, x));
    const bool more_two = static_cast<bool>(std::getline(two, y));
    if (!more_one && !more_two) return {};
    if (!more_one || !more_two || x != y) return "line " + std::to_string(line) + ":\n  " + x + "\n  " + y;
  }
}

std::string lines_of(const std::vector<std::string>& steps) {
  std::string lines;
  for (const std::string& step : steps) lines += step + "\n";
  return lines;
}

std::vector<unsigned char> file_bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The same text, messages and end from a zone's fat file and from its slim
// one over 1970 to 2100; and from the version 1 block of its fat file
// (which ends in 2037 and has no footer) the same steps up to 2037.
TEST(ZoneTimeline, EveryTestZonePlansAlikeFromItsFatSlimAndVersion1Files) {
  const std::vector<std::string> names = test_zone_names();
  ASSERT_GT(names.size(), 10u);
  for (const std::string& name : names) {
    const std::string text = ":" + name;
    SimulatedPlatform fat = host_of(test::test_zoneinfo);
    SimulatedPlatform slim = host_of(test::test_zoneinfo_slim);
    const PlanRun from_fat = plan_of({"--from", "1970-01-01", "--until", "2101-01-01", "--", text.c_str()}, fat);
    const PlanRun from_slim = plan_of({"--from", "1970-01-01", "--until", "2101-01-01", "--", text.c_str()}, slim);
    EXPECT_EQ(first_difference(from_fat.text, from_slim.text), "") << name;
    // The rule's identity in the step record, its words and the steps a
    // daemon stopped all that time missed.
    if (from_fat.plan.rule && from_slim.plan.rule) {
      const TransitionSchedule& fat_rule = from_fat.plan.rule->schedule;
      const TransitionSchedule& slim_rule = from_slim.plan.rule->schedule;
      EXPECT_EQ(step_rule_line(fat_rule), step_rule_line(slim_rule)) << name;
      for (const std::int64_t year : {1970, 2000, 2030}) {
        const std::int64_t now = test::at(year, 1, 1, 0, 0, 0).seconds;
        EXPECT_EQ(rule_in_brief(fat_rule, now), rule_in_brief(slim_rule, now)) << name << " in " << year;
      }
      const WallTime end = test::at(2100, 12, 31, 0, 0, 0);
      const MissedSteps fat_missed = missed_steps(fat_rule, test::at(1970, 1, 1, 0, 0, 0).seconds, end);
      const MissedSteps slim_missed = missed_steps(slim_rule, test::at(1970, 1, 1, 0, 0, 0).seconds, end);
      EXPECT_EQ(fat_missed.last, slim_missed.last) << name;
      EXPECT_EQ(fat_missed.shift, slim_missed.shift) << name;
    }

    SimulatedPlatform one = host_of("");
    one.put_zone_file(name, test::version_1_block(file_bytes(std::string(test::test_zoneinfo) + "/" + name)));
    SimulatedPlatform fat_again = host_of(test::test_zoneinfo);
    const Plan to_2037 = plan_of({"--from", "1970-01-01", "--until", "2038-01-01", "--", text.c_str()}, fat_again).plan;
    const Plan version_1 = plan_of({"--from", "1970-01-01", "--until", "2038-01-01", "--", text.c_str()}, one).plan;
    EXPECT_EQ(first_difference(lines_of(steps_of(version_1)), lines_of(steps_of(to_2037))), "") << name;
  }
}

// The cases where a footer used too early moves the clock wrongly: each
// zone from the tests' fat and slim files, and as files that other builds
// of zic write, against the fat file's steps.
TEST(ZoneTimeline, TheFooterHoldsOnlyAfterTheLastTransition) {
  const std::string riga_rule = "EET-2EEST,M3.5.0/3,M10.5.0/4";
  // A slim file of Footer/Riga as a later zic writes it: its changes up to
  // October 1999, then only a renaming transition at 2001-01-01 22:00 UT.
  const std::vector<unsigned char> riga =
      test::tzif_zone({{7200}, {10'800, true}}, {{922'582'800, 1}, {941'331'600, 0}, {978'386'400, 0}}, riga_rule);
  // A file of version 3 whose one transition, in 2038, renames standard time.
  const std::vector<unsigned char> later =
      test::tzif_zone({{3600}, {3600}}, {{2'151'010'800, 1}}, "CET-1CEST,M3.5.0,M10.5.0/3", {}, '3');
  struct Case {
    const char* what;
    const char* zone;
    const char* from;
    std::vector<unsigned char> file;  // empty: the tests' own fat and slim files
    std::vector<std::string> steps;   // the first two
  };
  const Case cases[] = {
      {"no daylight time in 2000",
       "Footer/Riga",
       "2000-01-01",
       {},
       {"2001-03-25 03:00:00 -> 2001-03-25 04:00:00", "2001-10-28 04:00:00 -> 2001-10-28 03:00:00"}},
      {"no daylight time in 2000, its last transition renaming",
       "Footer/Riga",
       "2000-01-01",
       riga,
       {"2001-03-25 03:00:00 -> 2001-03-25 04:00:00", "2001-10-28 04:00:00 -> 2001-10-28 03:00:00"}},
      {"CDT to EST, both UTC-05:00: no step on 2007-11-04",
       "Footer/Petersburg",
       "2007-06-01",
       {},
       {"2008-03-09 02:00:00 -> 2008-03-09 03:00:00", "2008-11-02 02:00:00 -> 2008-11-02 01:00:00"}},
      {"standard time renamed in 2038, daylight time only after it",
       "Footer/Later",
       "2000-01-01",
       {},
       {"2038-03-28 02:00:00 -> 2038-03-28 03:00:00", "2038-10-31 03:00:00 -> 2038-10-31 02:00:00"}},
      {"one transition in 2038, of version 3",
       "Footer/Later",
       "2000-01-01",
       later,
       {"2038-03-28 02:00:00 -> 2038-03-28 03:00:00", "2038-10-31 03:00:00 -> 2038-10-31 02:00:00"}},
      {"a listed move east and the footer's start on one night",
       "Footer/Nuuk",
       "2023-01-01",
       {},
       {"2023-03-25 22:00:00 -> 2023-03-25 23:00:00", "2024-03-30 23:00:00 -> 2024-03-31 00:00:00"}},
  };
  for (const Case& c : cases) {
    SimulatedPlatform fat = host_of(test::test_zoneinfo);
    const Plan reference = plan_of({"--from", c.from, "--count", "2", c.zone}, fat).plan;
    EXPECT_EQ(steps_of(reference), c.steps) << c.what << ": the fat file";
    SimulatedPlatform other = host_of(c.file.empty() ? test::test_zoneinfo_slim : "");
    if (!c.file.empty()) other.put_zone_file(c.zone, c.file);
    const PlanRun run = plan_of({"--from", c.from, "--count", "2", c.zone}, other);
    EXPECT_EQ(steps_of(run.plan), c.steps) << c.what << "\n" << run.text;
  }
}

// A file that tells nothing after its last transition (an empty footer, as
// zic -r writes, or a file of version 1) shows the zone's own standard and
// daylight types and says where its account ends.
TEST(ZoneTimeline, AFileCutOffSaysWhereItsAccountEnds) {
  const std::vector<unsigned char> berlin = file_bytes(std::string(test::test_zoneinfo) + "/Test/Berlin");
  struct Case {
    const char* zone;
    std::vector<unsigned char> file;  // empty: the tests' zones cut off with -r
    const char* from;
    const char* text;
  };
  const Case cases[] = {
      {"Test/Berlin",
       {},
       "2033-01-01",
       "Rule:     Test/Berlin (zone name)\n"
       "Standard: \"CET\", UTC+01:00\n"
       "Daylight: \"CEST\", UTC+02:00, clocks 1 h ahead\n"
       "Listed:   the changes its file lists, up to 2033, then none: the file tells\n"
       "          nothing after 2033-05-18 05:33:20\n"
       "\n"
       "Sun 2033-03-27 02:00:00 -> 03:00:00  start  +1 h  in 85 d 02:00:00\n"},
      // Daylight time behind standard time (winter's GMT): the two swap, as a footer's seasons do.
      {"Test/Dublin",
       {},
       "2033-01-01",
       "Rule:     Test/Dublin (zone name)\n"
       "Standard: \"GMT\", UTC+00:00\n"
       "Daylight: \"IST\", UTC+01:00, clocks 1 h ahead\n"
       "Listed:   the changes its file lists, up to 2033, then none: the file tells\n"
       "          nothing after 2033-05-18 04:33:20\n"
       "\n"
       "Sun 2033-03-27 01:00:00 -> 02:00:00  start  +1 h  in 85 d 01:00:00\n"},
      {"Test/Berlin", test::version_1_block(berlin), "2037-01-01",
       "Rule:     Test/Berlin (zone name)\n"
       "Standard: \"CET\", UTC+01:00\n"
       "Daylight: \"CEST\", UTC+02:00, clocks 1 h ahead\n"
       "Listed:   the changes its file lists, up to 2037, then none: the file tells\n"
       "          nothing after 2037-10-25 03:00:00\n"
       "\n"
       "Sun 2037-03-29 02:00:00 -> 03:00:00  start  +1 h  in 87 d 02:00:00\n"
       "Sun 2037-10-25 03:00:00 -> 02:00:00  end    -1 h  in 209 d 00:00:00\n"},
  };
  for (const Case& c : cases) {
    SimulatedPlatform host = host_of(c.file.empty() ? test::test_zoneinfo_cut : "");
    if (!c.file.empty()) host.put_zone_file(c.zone, c.file);
    const PlanRun run = plan_of({"--from", c.from, "--count", "4", c.zone}, host);
    // Then nothing to do: the daemon would wait for the file to change.
    EXPECT_FALSE(run.plan.end) << run.text;
    EXPECT_EQ(run.text, c.text);
    ASSERT_EQ(run.plan.notes.size(), 1u) << run.text;
    EXPECT_NE(run.plan.notes[0].find("the daemon waits for its file to change"), std::string::npos) << run.text;
  }
}

}  // namespace
}  // namespace scd
