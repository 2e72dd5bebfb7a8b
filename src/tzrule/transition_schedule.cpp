#include "tzrule/transition_schedule.hpp"

namespace scd {

TransitionSchedule schedule_of(const RuleReading& read) {
  const TimeZoneRule& rule = read.rule;
  TransitionSchedule schedule;
  schedule.listed = rule.listed;
  schedule.standard = {read.std_name, rule.std_utc_offset};
  schedule.daylight = {read.dst_name, rule.std_utc_offset + rule.shift};
  if (rule.listed.yearly_rule_follows) schedule.yearly = YearlyDates{rule.start, rule.end};
  return schedule;
}

}  // namespace scd
