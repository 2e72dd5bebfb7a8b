#pragma once
#include "tzrule/time_zone_rule.hpp"

namespace scd {

// The start-up checks: each month 1 .. 12, each time 0 .. 86'399 (-604'799 ..
// 604'799 for a rule read from a POSIX string or a zone name), each day of
// the month (week selector 0) 1 .. 31, shift 0 .. 32'767. A rule that fails
// raises the unusable-rule condition naming the field and its value, after
// "in <source>: " when a source is named (parse_time_zone.hpp).
void check_rule(const TimeZoneRule& rule, const char* source = nullptr);

}  // namespace scd
