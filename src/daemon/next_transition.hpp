#pragma once
// next_transition: which of the rule's two transitions comes next, and the
// whole seconds until it. With the default rule at 1996-01-15 09:30:00.250:
// the start (7 April 1996, 01:00) comes next, in
// 83 * 86'400 + 3'600 - 34'200 = 7'140'600 seconds.

#include <cstdint>

#include "runtime/local_timestamp.hpp"
#include "tzrule/time_zone_rule.hpp"

namespace scd {

struct NextTransition {
  Transition transition;
  std::int32_t wait_seconds;  // may be negative when the rule names a day already past
  LocalTimestamp stamp;       // the instant of the transition, milliseconds 0
};

NextTransition next_transition(const TimeZoneRule& rule, const LocalTimestamp& now_stamp);

}  // namespace scd
