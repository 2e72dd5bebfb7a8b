#pragma once
// The ranges a rule read from the native form must keep, checked once its
// items are read: each month 1 .. 12, each time 0 .. 86'399, each day of the
// month (week selector 0) 1 .. 31. The items' own ranges (rule_items.hpp)
// are wider: they say what may be written; the shift's is its one range,
// 0 .. 32'767, so its item alone checks it.
//
//   EST5EDT,13   START_MONTH 13 is outside 1 to 12 (a month)

#include "tzrule/rule_failure.hpp"
#include "tzrule/time_zone_rule.hpp"

namespace scd {

// The failure names the first field outside its range and its value.
RuleFailure check_native_ranges(const TimeZoneRule& rule);

}  // namespace scd
