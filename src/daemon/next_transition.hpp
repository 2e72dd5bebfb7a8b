#pragma once
// NEXT_TRANSITION: which of the rule's two transitions comes next, and the
// whole seconds until it. With the default rule at 1996-01-15 09:30:00.250:
// the start (7 April 1996, 01:00) comes next, in
// 83 * 86'400 + 3'600 - 34'200 = 7'140'600 seconds.

#include <cstdint>

#include "runtime/local_timestamp.hpp"
#include "tzrule/time_zone_rule.hpp"

namespace scd {

enum class Transition : std::uint8_t {
  start,  // daylight time begins: the clock moves forward by SHIFT
  end,    // daylight time ends: the clock moves back by SHIFT
};

struct NextTransition {
  Transition transition;
  std::int32_t WAIT_SECONDS;  // may be negative when the rule names a day already past
  LOCAL_TIMESTAMP stamp;      // the instant of the transition, milliseconds 0
};

NextTransition NEXT_TRANSITION(const TIME_ZONE_RULE& rule, const LOCAL_TIMESTAMP& NOW_STAMP);

}  // namespace scd
