#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "daemon/daemon_cycle.hpp"
#include "daemon/daemon_start.hpp"
#include "daemon/rule_in_force.hpp"
#include "platform/simulated/simulated_platform.hpp"
#include "simulated_machine.hpp"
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
  SimulatedMachine platform{at(2027, 3, 27, 12, 0, 0)};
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

// A record kept while the zone's file held another zone (Berlin, then
// Tokyo from January to April, then Berlin again) counts Berlin's
// transitions from its return: the start of March, which passed while Tokyo
// was served, is no missed one, and a restart with SCD_CATCH_UP=1 makes
// nothing. A transition that passes after the return is caught up.
TEST(RuleInForce, AZoneFollowedAgainCountsItsTransitionsFromItsReturn) {
  for (const bool down_across_the_end : {false, true}) {
    SCOPED_TRACE(down_across_the_end ? "restarted after the end" : "restarted in April");
    SimulatedMachine platform = test::machine(at(2027, 1, 4, 12, 0, 0));
    platform.set_environment("SCD_CATCH_UP", "1");
    platform.put_zone_file("Test/Zone", test_zone("Test/Berlin"));
    const std::string text = "Test/Zone";
    const RuleText chosen = choose_rule_text(text.c_str(), platform);
    RuleInForce rule(chosen, read_chosen_rule(chosen, platform, platform.clock()));
    rule.follow(platform);
    const TransitionAt fall_back{Transition::end, at(2026, 10, 25, 3, 0, 0).seconds, -3600};
    platform.put_state_file(step_record_file,
                            step_record_text(rule.schedule(), {StepRecord::Phase::made, fall_back, {}, {}}));
    StepMemory memory = start_daemon(rule.schedule(), platform);
    platform.replace_zone_file_at(at(2027, 1, 10, 12, 0, 0), "Test/Zone", test_zone("Test/Tokyo"));
    run_followed_pass(rule, platform, memory);
    platform.replace_zone_file_at(at(2027, 4, 10, 12, 0, 0), "Test/Zone", test_zone("Test/Berlin"));
    run_followed_pass(rule, platform, memory);
    ASSERT_TRUE(logged(platform, "next transition the end at 2027-10-31 03:00:00"));
    EXPECT_TRUE(platform.settings().empty());
    if (down_across_the_end) platform.pass_time(std::int64_t{220} * 86'400 * 1'000'000'000);
    platform.clear_records();
    start_daemon(rule.schedule(), platform);
    EXPECT_EQ(logged(platform, "catching up: the end at 2027-10-31 03:00:00"), down_across_the_end);
    EXPECT_EQ(platform.settings().size(), down_across_the_end ? 1u : 0u);
  }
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

  SimulatedMachine platform{at(2027, 3, 27, 12, 0, 0)};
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

// The lines of the log that hold `part`.
long lines_with(const SimulatedPlatform& platform, const std::string& part) {
  return std::count_if(platform.log().begin(), platform.log().end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

// A followed zone replaced by one without daylight time waits, says so
// once, and sleeps through to the next replacement, which brings daylight
// time back: the step comes at the new zone's instant.
TEST(RuleInForce, AZoneWithNothingToDoWaitsForItsFileToChange) {
  Followed followed;
  followed.platform.replace_zone_file_at(at(2027, 3, 27, 13, 0, 0), "Test/Zone", test_zone("Test/Tokyo"));
  followed.platform.replace_zone_file_at(at(2027, 6, 1, 0, 0, 0), "Test/Zone", test_zone("Test/London"));
  // Someone sets the clock meanwhile: the wait starts afresh, said no more.
  followed.platform.set_clock_by_other_hand_at(at(2027, 4, 1, 0, 0, 0), at(2027, 4, 1, 0, 10, 0));
  EXPECT_TRUE(run_followed_pass(*followed.rule, followed.platform, followed.memory).zone_replaced);
  EXPECT_TRUE(logged(followed.platform,
                     "<6>zone \"Test/Zone\" changed: it keeps no daylight-saving time (its rule is \"JST-9\"): nothing "
                     "to do until its file changes; was the start at 2027-03-28 02:00:00"));
  EXPECT_EQ(followed.platform.notifications().back(),
            "STATUS=nothing to do: zone \"Test/Zone\" keeps no daylight-saving time (its rule is \"JST-9\"); waiting "
            "for its file to change; last step: none made");
  followed.platform.clear_records();
  EXPECT_EQ(followed.next_step(), "2027-10-31 02:00:00.000 -> 2027-10-31 01:00:00.000") << "London's end";
  // No wakeup but the clock setting and the replacement, no step before.
  ASSERT_GE(followed.platform.delays().size(), 3u);
  EXPECT_EQ(followed.platform.delays()[0],
            (at(2027, 4, 1, 0, 0, 0).seconds - at(2027, 3, 27, 13, 0, 0).seconds) * 1000);
  EXPECT_EQ(followed.platform.delays()[1], (at(2027, 6, 1, 0, 0, 0).seconds - at(2027, 4, 1, 0, 10, 0).seconds) * 1000);
  EXPECT_EQ(lines_with(followed.platform, "nothing to do"), 0) << "said once, before";
  EXPECT_TRUE(logged(followed.platform,
                     "<6>zone \"Test/Zone\" changed: daylight time from the last Sunday of March at 01:00:00"));
  EXPECT_TRUE(logged(followed.platform, "next transition the end at 2027-10-31 02:00:00"));
}

// A zone with nothing to do from the start waits the same; one whose file
// cannot be followed has nothing left to do: status 2, the clock untouched.
TEST(RuleInForce, AZoneWithNothingToDoFromTheStart) {
  SimulatedMachine platform{at(2027, 3, 27, 12, 0, 0)};
  platform.put_zone_file("Test/Zone", test_zone("Test/Tokyo"));
  platform.replace_zone_file_at(at(2028, 1, 10, 0, 0, 0), "Test/Zone", test_zone("Test/Berlin"));
  const RuleText text = choose_rule_text("Test/Zone", platform);
  RuleInForce rule(text, read_chosen_rule(text, platform, platform.clock()));
  rule.follow(platform);
  StepMemory memory = start_daemon(rule.schedule(), platform);
  EXPECT_TRUE(logged(platform, "<6>started: the zone has no transition ahead; step record in "));
  EXPECT_EQ(platform.notifications().back(),
            "READY=1\nSTATUS=nothing to do: the zone has no transition ahead; waiting for its file to change; last "
            "step: none made");
  EXPECT_TRUE(run_followed_pass(rule, platform, memory).nothing_ahead);
  EXPECT_TRUE(logged(platform,
                     "<6>zone \"Test/Zone\" keeps no daylight-saving time (its rule is \"JST-9\"): nothing to do "
                     "until its file changes; waiting for it"));
  EXPECT_TRUE(logged(platform, "next transition the start at 2028-03-26 02:00:00"));
  run_followed_pass(rule, platform, memory);
  ASSERT_EQ(platform.settings().size(), 1u);
  EXPECT_EQ(text_of(platform.settings()[0].before), "2028-03-26 02:00:00.000");

  SimulatedPlatform unwatched{at(2027, 3, 27, 12, 0, 0)};
  unwatched.put_zone_file("Test/Zone", test_zone("Test/Tokyo"));
  unwatched.fail_zone_watches_with(ENOSPC);
  RuleInForce unfollowed(text, read_chosen_rule(text, unwatched, unwatched.clock()));
  unfollowed.follow(unwatched);
  StepMemory none;
  const auto end = test::end_of([&] { run_followed_pass(unfollowed, unwatched, none); });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->exit_status(), 2);
  EXPECT_STREQ(end->message(),
               "in the parameter: zone \"Test/Zone\" keeps no daylight-saving time (its rule is \"JST-9\"), and its "
               "file cannot be followed: nothing left to do");
  EXPECT_TRUE(unwatched.settings().empty());
}

// A clock set back gives a zone without changes ahead one more: it is made,
// and the stretch with nothing to do after it is said again.
TEST(RuleInForce, NothingToDoIsSaidOncePerStretch) {
  SimulatedMachine platform{at(2027, 1, 1, 0, 0, 0)};
  platform.put_zone_file("Test/Zone", test_zone("Test/Abolished"));
  platform.set_clock_by_other_hand_at(at(2027, 2, 1, 0, 0, 0), at(2026, 10, 1, 0, 0, 0));
  const RuleText text = choose_rule_text("Test/Zone", platform);
  RuleInForce rule(text, read_chosen_rule(text, platform, platform.clock()));
  rule.follow(platform);
  StepMemory memory;
  for (int pass = 0; pass < 4; ++pass) run_followed_pass(rule, platform, memory);
  ASSERT_EQ(platform.settings().size(), 1u);
  EXPECT_EQ(text_of(platform.settings()[0].before), "2026-10-25 03:00:00.000");
  EXPECT_EQ(lines_with(platform, "nothing to do until its file changes; waiting for it"), 2);
}

}  // namespace
}  // namespace scd
