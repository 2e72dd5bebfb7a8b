#include "plan/zone_file_note.hpp"

#include "tzrule/rule_words.hpp"
#include "tzrule/zone/zone_reader.hpp"

namespace scd {

namespace {
bool same_dates(const TimeZoneRule& a, const TimeZoneRule& b) {
  return a.start == b.start && a.end == b.end && a.shift == b.shift;
}

// "April to October", for months the checks made 1 .. 12.
std::string months_of(const TimeZoneRule& rule) {
  return std::string(month_name(rule.start.month)) + " to " + month_name(rule.end.month);
}
}  // namespace

std::string zone_file_note(const RuleReading& read, std::string_view text, Platform& platform,
                           const WallTime& reading) {
  if (read.form != RuleForm::native || text.empty() || text.find(',') != std::string_view::npos) return {};
  const TimeZoneRule& rule = read.rule;
  RuleReading zone_read;
  // A text that names no zone's file fails here too: no note.
  if (read_zone_rule(zone_read, text, platform, reading)) return {};
  const TimeZoneRule& zone = zone_read.rule;
  if (!zone.listed.yearly_rule_follows || same_dates(rule, zone)) return {};
  const std::string name(text);
  return name + " is read as the native form (" + months_of(rule) + "); the zone file " + name + " changes the clock " +
         months_of(zone) + ": write :" + name + " to follow it";
}

}  // namespace scd
