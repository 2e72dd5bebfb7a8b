#include "plan/plan_text.hpp"

#include <cstdio>

#include "plan/plan_format.hpp"
#include "runtime/civil_time.hpp"
#include "tzrule/rule_words.hpp"

namespace scd {

namespace {
std::string duration(std::int64_t seconds) {
  const bool negative = seconds < 0;
  const std::int64_t s = negative ? -seconds : seconds;
  char text[64];
  std::snprintf(text, sizeof text, "%s%lld d %02lld:%02lld:%02lld", negative ? "-" : "", static_cast<long long>(s / 86'400),
                static_cast<long long>(s / 3600 % 24), static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
  return text;
}

}  // namespace

std::string rule_in_words(const TimeZoneRule& rule) {
  std::string text;
  text += "Standard time \"" + printable_name(rule.std_name) + "\" (offset " + offset_text(rule.std_offset) +
          " h), daylight time \"" + printable_name(rule.dst_name) + "\".\n";
  text += "Daylight time starts on " +
          transition_in_words(transition_date(rule, Transition::start)) + ",\n";
  text += "and ends on " + transition_in_words(transition_date(rule, Transition::end)) + ".\n";
  text += "At the start the clock moves forward " + std::to_string(rule.shift) + " s, at the end back " +
          std::to_string(rule.shift) + " s.\n";
  return text;
}

std::string plan_text(const Plan& plan) {
  std::string text;
  if (plan.rule) text += rule_in_words(*plan.rule);
  for (const PlannedPass& pass : plan.passes) {
    const PassOutcome& o = pass.outcome;
    const char* direction = o.next.transition == Transition::start ? "start" : "end  ";
    const std::string at = timestamp_text(o.next.stamp).data();
    if (pass.clock_shift) {
      text += at.substr(0, 19) + "  " + direction + "  clock " + wall_time_text(pass.clock_shift->before) + " -> " +
              wall_time_text(pass.clock_shift->after) + "  in " + duration(o.next.wait_seconds) + " from " +
              timestamp_text(o.now_stamp).data() + "\n";
    } else if (pass.clock_after_setting) {
      text += at.substr(0, 19) + "  " + direction + "  clock set to " + wall_time_text(*pass.clock_after_setting) +
              " by someone else during the sleep from " + timestamp_text(o.now_stamp).data() +
              ": no shift, the pass starts afresh\n";
    } else {
      text += at.substr(0, 19) + "  " + direction + "  already past at " + timestamp_text(o.now_stamp).data() +
              ": no shift, the daemon pauses one day\n";
    }
  }
  return text;
}

}  // namespace scd
