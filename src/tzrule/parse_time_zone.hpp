#pragma once
// parse_time_zone fills the rule from a rule text such as
//
//   AAA-1:30BBB,3,-1,0,3600,10,-1,0,7200,3600
//   \_/\___/\_/ \___________________________/
//   STD offset DST        the nine rule items
//
// The zone part (before the first comma) gives std_name (its first three
// characters), dst_name (its last three) and, between them, the offset text
// [+|-]hours[:minutes]. The items after the comma are start_month,
// start_week, start_day, start_time, end_month, end_week, end_day, end_time
// and shift. Whatever the text does not supply keeps its default.

#include "platform/platform.hpp"
#include "tzrule/time_zone_rule.hpp"

namespace scd {

// The longest rule text: positions within it are 16-bit counts.
constexpr std::size_t longest_rule_text = 32'767;

// `text` is NUL-terminated and may be empty; when it is, the rule text is the
// value of TZ, and without TZ the defaults stand. A malformed rule item
// raises the unusable-rule condition.
void parse_time_zone(TimeZoneRule& rule, const char* text, Platform& platform);

}  // namespace scd
