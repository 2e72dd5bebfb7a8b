#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "daemon/daemon_cycle.hpp"
#include "daemon/rule_in_force.hpp"
#include "platform/simulated_platform.hpp"
#include "test_support.hpp"

namespace scd {
namespace {

using test::at;
using test::test_zone;
using test::text_of;

bool logged(const SimulatedPlatform& platform, const std::string& part) {
  for (const std::string& line : platform.log()) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

// The daemon follows "Test/Zone", which starts as the test zones' Berlin.
struct Followed {
  SimulatedPlatform platform{at(2027, 3, 27, 12, 0, 0)};
  std::string text;  // the parameter, which the rule's text views into
  std::optional<RuleInForce> rule;
  StepMemory memory;

  explicit Followed(const char* parameter = "Test/Zone") : text(parameter) {
    platform.put_zone_file("Test/Zone", test_zone("Test/Berlin"));
    const RuleText chosen = choose_rule_text(text.c_str(), platform);
    rule.emplace(chosen, read_chosen_rule(chosen, platform, platform.clock()));
    rule->follow(platform);
  }
  // The first setting of the clock from now on, as "before -> after".
  std::string next_step() {
    platform.clear_records();
    for (int pass = 0; pass < 3 && platform.settings().empty(); ++pass) run_followed_pass(*rule, platform, memory);
    if (platform.settings().empty()) return "none";
    return text_of(platform.settings()[0].before) + " -> " + text_of(platform.settings()[0].after);
  }
};

TEST(RuleInForce, AZoneFileReplacedDuringTheSleepGivesTheNextStep) {
  Followed followed;
  EXPECT_EQ(followed.platform.watched_zone_file(), "Test/Zone");
  followed.platform.replace_zone_file_at(at(2027, 3, 27, 13, 0, 0), "Test/Zone", test_zone("Test/London"));
  const PassOutcome woken = run_followed_pass(*followed.rule, followed.platform, followed.memory);
  EXPECT_TRUE(woken.zone_replaced);
  EXPECT_TRUE(followed.platform.settings().empty()) << "no step where the file changed";
  EXPECT_EQ(followed.platform.delays(), std::vector<std::int64_t>{3'600'000}) << "woken at the replacement, no pause";
  EXPECT_TRUE(logged(followed.platform,
                     "<6>zone \"Test/Zone\" changed: daylight time from the last Sunday of March at 01:00:00"));
  EXPECT_TRUE(logged(followed.platform,
                     "next transition the start at 2027-03-28 01:00:00, was the start at 2027-03-28 02:00:00"));
  EXPECT_EQ(followed.next_step(), "2027-03-28 01:00:00.000 -> 2027-03-28 02:00:00.000");
}

// A file replaced by the same zone changes nothing and says nothing; one
// replaced during the day's pause after a step ends the next sleep at once.
TEST(RuleInForce, ReplacementsThatChangeNothingAndReplacementsDuringThePause) {
  Followed same;
  same.platform.replace_zone_file_at(at(2027, 3, 27, 13, 0, 0), "Test/Zone", test_zone("Test/Berlin"));
  EXPECT_EQ(same.next_step(), "2027-03-28 02:00:00.000 -> 2027-03-28 03:00:00.000");
  EXPECT_FALSE(logged(same.platform, "changed"));

  Followed paused;
  paused.platform.replace_zone_file_at(at(2027, 3, 28, 12, 0, 0), "Test/Zone", test_zone("Test/London"));
  EXPECT_EQ(paused.next_step(), "2027-03-28 02:00:00.000 -> 2027-03-28 03:00:00.000");
  const PassOutcome woken = run_followed_pass(*paused.rule, paused.platform, paused.memory);
  EXPECT_TRUE(woken.zone_replaced);
  EXPECT_EQ(paused.platform.delays().back(), 0) << "the change waited for the sleep, which ends at once";
  EXPECT_EQ(paused.next_step(), "2027-10-31 02:00:00.000 -> 2027-10-31 01:00:00.000") << "London's end";
}

// A zone that can no longer serve ends the daemon with status 2, as at
// start, after a line that says why; the clock is not moved.
TEST(RuleInForce, AZoneThatCanNoLongerServeEndsWithStatus2) {
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;  // empty: the file removed
    const char* reason;
  };
  const Case cases[] = {
      {"removed", {}, "zone \"Test/Zone\": unknown zone"},
      {"replaced by a zone without daylight time", test_zone("Test/Tokyo"), "keeps no daylight-saving time"},
      {"replaced by no zone file", {'n', 'o', '\n'}, "zone \"Test/Zone\": "},
  };
  for (const Case& c : cases) {
    Followed followed;
    followed.platform.replace_zone_file_at(at(2027, 3, 27, 13, 0, 0), "Test/Zone", c.bytes);
    try {
      run_followed_pass(*followed.rule, followed.platform, followed.memory);
      ADD_FAILURE() << c.what << ": the daemon went on";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.exit_status(), 2) << c.what;
      EXPECT_NE(std::string(end.message()).find(c.reason), std::string::npos) << c.what << ": " << end.message();
      EXPECT_TRUE(logged(followed.platform,
                         "<3>the file of the zone \"Test/Zone\" changed, and the zone can no longer "
                         "serve: in the parameter: "))
          << c.what;
    }
    EXPECT_TRUE(followed.platform.settings().empty()) << c.what;
  }
}

// A file replaced after the first reading and before the watch began is
// not lost: the rule in force is the zone read once the watch stands.
TEST(RuleInForce, AReplacementBeforeTheWatchIsReadWhenTheWatchBegins) {
  SimulatedPlatform platform{at(2027, 3, 27, 12, 0, 0)};
  platform.put_zone_file("Test/Zone", test_zone("Test/Berlin"));
  const RuleText text = choose_rule_text("Test/Zone", platform);
  RuleInForce rule(text, read_chosen_rule(text, platform, platform.clock()));
  platform.put_zone_file("Test/Zone", test_zone("Test/London"));
  rule.follow(platform);
  StepMemory memory;
  run_followed_pass(rule, platform, memory);
  EXPECT_EQ(text_of(platform.settings().at(0).before), "2027-03-28 01:00:00.000");
}

// Nothing is followed for a rule that names no zone; a file that cannot be
// watched is said once, and its rule served as read.
TEST(RuleInForce, RulesWithoutAFollowedFile) {
  Followed posix("CET-1CEST,M3.5.0,M10.5.0/3");
  EXPECT_FALSE(posix.rule->follows_zone());
  EXPECT_EQ(posix.platform.watched_zone_file(), "");

  SimulatedPlatform platform{at(2027, 3, 27, 12, 0, 0)};
  platform.put_zone_file("Test/Zone", test_zone("Test/Berlin"));
  platform.fail_zone_watches_with(ENOSPC);
  const RuleText text = choose_rule_text("Test/Zone", platform);
  RuleInForce rule(text, read_chosen_rule(text, platform, platform.clock()));
  rule.follow(platform);
  EXPECT_FALSE(rule.follows_zone());
  EXPECT_TRUE(logged(platform,
                     "<4>cannot follow the file of the zone \"Test/Zone\": No space left on device; a change "
                     "of it takes effect at the daemon's next start"));
  platform.replace_zone_file_at(at(2027, 3, 27, 13, 0, 0), "Test/Zone", test_zone("Test/London"));
  StepMemory memory;
  EXPECT_FALSE(run_followed_pass(rule, platform, memory).zone_replaced);
  EXPECT_EQ(text_of(platform.settings().at(0).before), "2027-03-28 02:00:00.000");
}

}  // namespace
}  // namespace scd
