#include "tzrule/transition_schedule.hpp"

#include <algorithm>
#include <cstdint>

namespace scd {

const char* transition_name(Transition which) { return which == Transition::start ? "start" : "end"; }

std::optional<ListedChange> last_listed_change(const ListedChanges& listed) {
  // On the clock a change can come before the one the file lists ahead of it
  // (its offset before was the larger): the latest counts, not the file's last.
  const auto latest = std::ranges::max_element(listed.changes, {}, &ListedChange::instant);
  if (latest == listed.changes.end()) return std::nullopt;
  return *latest;
}

TransitionSchedule schedule_of(const TimeZoneRule& rule) {
  TransitionSchedule schedule;
  schedule.standard = {{rule.std_name.data(), rule.std_name.size()}, rule.std_utc_offset};
  schedule.daylight = {{rule.dst_name.data(), rule.dst_name.size()}, rule.std_utc_offset + rule.shift};
  schedule.yearly = YearlyDates{rule.start, rule.end};
  return schedule;
}

TimeZoneRule record_of(const TransitionSchedule& schedule) {
  TimeZoneRule rule = default_time_zone_rule;
  fit_names(rule, schedule.standard.name, schedule.daylight.name);
  rule.std_utc_offset = schedule.standard.utc_offset;
  if (schedule.yearly) {
    rule.start = schedule.yearly->start;
    rule.end = schedule.yearly->end;
  }
  rule.shift = static_cast<std::uint16_t>(schedule.shift());
  return rule;
}

const TransitionSchedule& default_schedule() {
  static const TransitionSchedule schedule = schedule_of(default_time_zone_rule);
  return schedule;
}

}  // namespace scd
