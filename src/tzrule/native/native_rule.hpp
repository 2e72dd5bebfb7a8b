#pragma once
// Reading a rule text in the native form:
//
//   AAA-1:30BBB,3,-1,0,3600,10,-1,0,7200,3600
//   \_________/ \___________________________/
//    zone part      the nine rule items
//   zone_part.hpp      rule_items.hpp
//
// rule = zone [, items]; a text without a comma is all zone part. Whatever
// the text does not supply keeps its value, the default.

#include <string_view>

#include "tzrule/rule_failure.hpp"
#include "tzrule/time_zone_rule.hpp"

namespace scd {

// The failure is that of the first item that cannot serve, else that of the
// ranges the rule must keep (native_ranges.hpp). An offset whose
// minutes carry it beyond 99.9 hours raises the overflow condition.
RuleFailure read_native_rule(TimeZoneRule& rule, std::string_view text);

}  // namespace scd
