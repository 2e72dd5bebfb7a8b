#pragma once
// PARSE_TIME_ZONE fills the rule from a rule text such as
//
//   AAA-1:30BBB,3,-1,0,3600,10,-1,0,7200,3600
//   \_/\___/\_/ \___________________________/
//   STD offset DST        the nine rule items
//
// The zone part (before the first comma) gives STD_NAME (its first three
// characters), DST_NAME (its last three) and, between them, the offset text
// [+|-]hours[:minutes]. The items after the comma are START_MONTH,
// START_WEEK, START_DAY, START_TIME, END_MONTH, END_WEEK, END_DAY, END_TIME
// and SHIFT. Whatever the text does not supply keeps its default.

#include "platform/platform.hpp"
#include "tzrule/time_zone_rule.hpp"

namespace scd {

// The longest rule text: positions within it are 16-bit counts.
constexpr std::size_t LONGEST_RULE_TEXT = 32'767;

// `text` is NUL-terminated and may be empty; when it is, the rule text is the
// value of TZ, and without TZ the defaults stand. A malformed rule item
// raises the unusable-rule condition.
void PARSE_TIME_ZONE(TIME_ZONE_RULE& rule, const char* text, Platform& platform);

}  // namespace scd
