#pragma once
// The daemon cycle: pass after pass, read the clock, find the next
// transition, sleep until it, move the clock by shift (forward at the start,
// back at the end), pause one day. No pass keeps anything for the next.

#include <cstdint>

#include "daemon/next_transition.hpp"
#include "platform/platform.hpp"
#include "tzrule/time_zone_rule.hpp"

namespace scd {

constexpr std::int32_t post_shift_pause = 86'400'000;  // milliseconds: one day

struct PassOutcome {
  LocalTimestamp now_stamp;
  NextTransition next;
  bool shifted;               // false: the wait came out negative, nothing was moved
  std::int16_t shift_seconds; // what change_time was given
};

// One pass. A pass whose transition lies in the past makes no shift and only
// pauses, so the clock is never moved at an instant the rule does not name.
PassOutcome run_daemon_pass(const TimeZoneRule& rule, Platform& platform);

// Passes for ever; only a raised condition ends it.
[[noreturn]] void run_daemon_cycle(const TimeZoneRule& rule, Platform& platform);

}  // namespace scd
