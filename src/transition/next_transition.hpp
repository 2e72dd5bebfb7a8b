#pragma once
// next_transition: the rule's first transition after a reading of the clock.
// With the default rule at 1996-01-15 09:30:00.250: the start, at
// 1996-04-07 01:00:00, shift +3600.
//
// A transition has passed only when its instant is at or before the reading:
// from 01:59:59.999 the 02:00:00 instant still lies ahead, from 02:00:00.000
// it has passed. The reading keeps its fraction; instants are whole seconds.
//
// A zone's listed changes come first, each with its own shift; the yearly
// rule's transitions count only after the UT instant up to which they hold
// (listed_changes.hpp; none follow when the zone has no yearly rule). A zone with changes listed ahead, such as
// Africa/Casablanca in tzdata 2025, at 2027-01-01 00:00: its listed change
// at 2027-02-07 03:00:00 comes next, the end, shift -3600.
//
// The transitions of the year before and the year after are considered too,
// so that one carried across New Year (M12.5.6/25, or M1.1.0/-167) is found
// from any reading.

#include <cstdint>
#include <optional>
#include <string>

#include "calendar/wall_time.hpp"
#include "transition/transition_at.hpp"
#include "tzrule/transition_schedule.hpp"

namespace scd {

// `made`: the instant up to which transitions are barred (the last step's,
// as barred_up_to gives it); no transition at or before it is chosen. A year
// past 9999 raises an overflow (status 12); a zone with no change left, one
// the cycle cannot serve, an unusable rule (status 2).
TransitionAt next_transition(const TransitionSchedule& schedule, WallTime reading,
                             std::optional<std::int64_t> made = std::nullopt);

// The same, with nothing for a zone with no change left: its listed changes
// have passed, and no yearly rule follows them (the daemon then waits for
// the zone's file to change).
std::optional<TransitionAt> next_transition_if_any(const TransitionSchedule& schedule, WallTime reading,
                                                   std::optional<std::int64_t> made = std::nullopt);

// Why a zone's rule has no change left, as "lists no change after
// 2087-04-20 02:00:00 and has no yearly rule": its latest listed change (the
// reading's time when it lists none).
std::string nothing_left_in_words(const TransitionSchedule& schedule, WallTime reading);

// Whether the clock reads more than one shift before the last step made:
// it was set back since (by hand, from a dead battery, a restored image).
// After the fall-back at 1996-10-27 03:00 (shift 3600) the clock reads
// 02:00:00 and on, within one shift; at 01:59:59.999 it was set back. A
// step of a record that kept no shift (shift 0) counts as the largest one.
bool set_back_since(const TransitionAt& made, WallTime reading);

// The instant up to which the last step made bars transitions from this
// reading: its own, where a second step could follow the daemon's (within
// one shift of it: the repeated hour after a fall-back); none once the
// clock was set back since, so that the reading's next transition is made.
std::optional<std::int64_t> barred_up_to(const std::optional<TransitionAt>& made, WallTime reading);

// The yearly rule's start or end in `year`, with its signed shift (the
// zone's listed changes aside); the schedule has a yearly rule. With the
// default rule, the end in 1996: 1996-10-27 02:00:00, shift -3600.
TransitionAt yearly_transition(const TransitionSchedule& schedule, Transition which, std::int64_t year);

// The rule's transition at exactly `instant`, as the cycle steps it there
// (its kind and its own shift); none when the rule has no transition at that
// instant. With the default rule, 1996-10-27 02:00:00: the end, shift -3600.
std::optional<TransitionAt> transition_at_instant(const TransitionSchedule& schedule, std::int64_t instant);

// The transitions after `made` up to the reading, the ones a daemon that was
// not running missed: how far they move the clock together, and the last of
// them (absent when there is none).
struct MissedSteps {
  std::optional<TransitionAt> last;
  std::int64_t shift = 0;  // the sum of their shifts: 0 when they undo each other
};
MissedSteps missed_steps(const TransitionSchedule& schedule, std::int64_t made, WallTime reading);

}  // namespace scd
