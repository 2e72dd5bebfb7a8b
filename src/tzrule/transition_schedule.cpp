#include "tzrule/transition_schedule.hpp"

#include <algorithm>
#include <utility>

namespace scd {

TransitionSchedule schedule_of(const TimeZoneRule& rule, std::string standard_name, std::string daylight_name) {
  TransitionSchedule schedule;
  schedule.standard = {std::move(standard_name), rule.std_utc_offset};
  schedule.daylight = {std::move(daylight_name), rule.std_utc_offset + rule.shift};
  schedule.yearly = YearlyDates{rule.start, rule.end};
  return schedule;
}

std::optional<ListedChange> last_listed_change(const ListedChanges& listed) {
  // On the clock a change can come before the one the file lists ahead of it
  // (its offset before was the larger): the latest counts, not the file's last.
  const auto latest = std::ranges::max_element(listed.changes, {}, &ListedChange::instant);
  if (latest == listed.changes.end()) return std::nullopt;
  return *latest;
}

TransitionSchedule schedule_of(const TimeZoneRule& rule) {
  return schedule_of(rule, {rule.std_name.data(), rule.std_name.size()}, {rule.dst_name.data(), rule.dst_name.size()});
}

}  // namespace scd
