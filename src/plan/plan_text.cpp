#include "plan/plan_text.hpp"

#include <cstdio>

#include "runtime/civil_time.hpp"
#include "plan/plan_format.hpp"

namespace scd {

namespace {
const char* const months[12] = {"January", "February", "March",     "April",   "May",      "June",
                                "July",    "August",   "September", "October", "November", "December"};
const char* const weekdays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const ordinals[10] = {"", "first", "second", "third", "fourth", "fifth", "sixth", "seventh", "eighth", "ninth"};

// "02:00:00"; a time outside the day (POSIX rules run from -167 to 167 hours)
// as the time of day with the days it carries: "02:00:00, 2 days later".
std::string time_of_day(std::int32_t seconds) {
  const DaysAndSeconds split = split_days(seconds);
  const std::int64_t days = split.days;
  const std::int32_t second_of_day = split.second_of_day;
  char text[64];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", second_of_day / 3600, second_of_day / 60 % 60, second_of_day % 60);
  std::string words = text;
  if (days != 0) {
    const std::int64_t count = days < 0 ? -days : days;
    words += ", " + std::to_string(count) + (count == 1 ? " day " : " days ") + (days < 0 ? "earlier" : "later");
  }
  return words;
}

std::string duration(std::int64_t seconds) {
  const bool negative = seconds < 0;
  const std::int64_t s = negative ? -seconds : seconds;
  char text[64];
  std::snprintf(text, sizeof text, "%s%lld d %02lld:%02lld:%02lld", negative ? "-" : "", static_cast<long long>(s / 86'400),
                static_cast<long long>(s / 3600 % 24), static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
  return text;
}

std::string transition_in_words(std::uint16_t month, std::int8_t week, std::int8_t day, std::int32_t time) {
  const std::string month_name = months[month - 1];  // months are checked at start
  std::string day_words;
  if (week == 0) {
    day_words = "day " + std::to_string(day) + " of " + month_name;
  } else {
    const std::string weekday = weekdays[((day % 7) + 7) % 7];
    if (week > 0) {
      day_words = std::string("the ") + ordinals[week] + " " + weekday + " of " + month_name;
    } else if (week == -1) {
      day_words = "the last " + weekday + " of " + month_name;
    } else {
      day_words = std::string("the ") + ordinals[-week] + "-last " + weekday + " of " + month_name;
    }
  }
  return day_words + " at " + time_of_day(time);
}
}  // namespace

std::string rule_in_words(const TimeZoneRule& rule) {
  std::string text;
  text += "Standard time \"" + printable_name(rule.std_name) + "\" (offset " + offset_text(rule.std_offset) +
          " h), daylight time \"" + printable_name(rule.dst_name) + "\".\n";
  text += "Daylight time starts on " +
          transition_in_words(rule.start_month, rule.start_week, rule.start_day, rule.start_time) + ",\n";
  text += "and ends on " + transition_in_words(rule.end_month, rule.end_week, rule.end_day, rule.end_time) + ".\n";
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
