#include "plan/zone_file_note.hpp"

#include "tzrule/rule_words.hpp"
#include "tzrule/zone/zone_reader.hpp"

namespace scd {

namespace {
bool same_dates(const TimeZoneRule& a, const TimeZoneRule& b) {
  return a.start_month == b.start_month && a.start_week == b.start_week && a.start_day == b.start_day &&
         a.start_time == b.start_time && a.end_month == b.end_month && a.end_week == b.end_week &&
         a.end_day == b.end_day && a.end_time == b.end_time && a.shift == b.shift;
}

// "April to October", for months the checks made 1 .. 12.
std::string months_of(const TimeZoneRule& rule) {
  return std::string(month_name(rule.start_month)) + " to " + month_name(rule.end_month);
}
}  // namespace

std::string zone_file_note(const TimeZoneRule& rule, std::string_view text, Platform& platform, const WallTime& reading) {
  if (rule.form != RuleForm::native || text.empty() || text.find(',') != std::string_view::npos) return {};
  if (!names_zone_file(text, platform)) return {};
  TimeZoneRule zone = default_time_zone_rule;
  if (read_zone_rule(zone, text, platform, reading) || !zone.listed.yearly_rule_follows || same_dates(rule, zone)) {
    return {};
  }
  const std::string name(text);
  return name + " is read as the native form (" + months_of(rule) + "); the zone file " + name +
         " changes the clock " + months_of(zone) + ": write :" + name + " to follow it";
}

}  // namespace scd
