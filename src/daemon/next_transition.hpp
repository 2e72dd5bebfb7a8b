#pragma once
// next_transition: which of the rule's transitions comes next, and the whole
// seconds until it. With the default rule at 1996-01-15 09:30:00.250: the
// start (7 April 1996, 01:00) comes next, in
// 83 * 86'400 + 3'600 - 34'200 = 7'140'600 seconds.
//
// A zone's listed changes come first, each with its own shift; the yearly
// rule's transitions count only after the last of them (none follow when
// the zone has no yearly rule). Africa/Casablanca at 2027-01-01 00:00: its
// listed change at 2027-02-07 03:00:00 comes next, the end, shift -3600.
//
// The reading is rounded to the nearest second (from 23:59:59.500 on it is
// the next midnight), and an instant equal to it counts as passed. The
// transitions of the year before and the year after are considered too, so
// that one carried across New Year (M12.5.6/25, or M1.1.0/-167) is found
// from any reading.

#include <cstdint>
#include <optional>

#include "daemon/transition_at.hpp"
#include "runtime/local_timestamp.hpp"
#include "tzrule/time_zone_rule.hpp"

namespace scd {

struct NextTransition {
  Transition transition;
  std::int32_t wait_seconds;  // 1 or more: from the rounded reading to the instant
  LocalTimestamp stamp;       // the instant of the transition, milliseconds 0
  std::int64_t instant;       // the same, as seconds of the local clock
  std::int32_t shift;         // as TransitionAt::shift
};

// `made`: the instant of the last step the daemon made, when it knows one;
// no transition at or before it is chosen again, wherever the clock stands.
// A year past 9999, a zone with no change left, or a wait of more than
// 2^31 - 1 seconds raises the overflow condition.
NextTransition next_transition(const TimeZoneRule& rule, const LocalTimestamp& now_stamp,
                               std::optional<std::int64_t> made = std::nullopt);

// The transitions after `made` up to the rounded reading, the ones a daemon
// that was not running missed: how far they move the clock together, and
// the last of them (absent when there is none).
struct MissedSteps {
  std::optional<TransitionAt> last;
  std::int64_t shift = 0;  // the sum of their shifts: 0 when they undo each other
};
MissedSteps missed_steps(const TimeZoneRule& rule, std::int64_t made, const LocalTimestamp& now_stamp);

}  // namespace scd
