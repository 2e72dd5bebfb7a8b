#pragma once
// The daemon cycle: pass after pass, read the clock, find the next
// transition, sleep until it, move the clock by SHIFT (forward at the start,
// back at the end), pause one day. No pass keeps anything for the next.

#include <cstdint>

#include "daemon/next_transition.hpp"
#include "platform/platform.hpp"
#include "tzrule/time_zone_rule.hpp"

namespace scd {

constexpr std::int32_t POST_SHIFT_PAUSE = 86'400'000;  // milliseconds: one day

struct PassOutcome {
  LOCAL_TIMESTAMP NOW_STAMP;
  NextTransition next;
  bool shifted;               // false: the wait came out negative, nothing was moved
  std::int16_t shift_seconds; // what CHANGE_TIME was given
};

// One pass. A pass whose transition lies in the past makes no shift and only
// pauses, so the clock is never moved at an instant the rule does not name.
PassOutcome run_daemon_pass(const TIME_ZONE_RULE& rule, Platform& platform);

// Passes for ever; only a raised condition ends it.
[[noreturn]] void run_daemon_cycle(const TIME_ZONE_RULE& rule, Platform& platform);

}  // namespace scd
