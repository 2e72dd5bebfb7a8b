#pragma once
// The daemon cycle: pass after pass, read the clock, find the next
// transition, sleep until the clock reads it, step (step/step.hpp: the clock
// moved by the shift, forward at the start, back at the end), pause one day.
// What a pass keeps for the next is the step it made (StepMemory), so that no
// transition is made twice.

#include <cstdint>

#include "daemon/rule_in_force.hpp"
#include "platform/platform.hpp"
#include "step/step_memory.hpp"
#include "transition/next_transition.hpp"
#include "tzrule/transition_schedule.hpp"

namespace scd {

constexpr std::int32_t post_shift_pause = 86'400'000;  // milliseconds: one day

struct PassOutcome {
  WallTime reading;           // the clock at the top of the pass
  TransitionAt next;          // the transition the pass aimed at
  bool clock_set_by_another;  // someone else set the clock during the sleep: no step, no pause
  bool zone_replaced;         // the zone's file changed during the sleep: no step, no pause
  bool woke_to_write_record;  // the sleep ended early to write an unwritten record again: no step, no pause
  bool nothing_ahead;         // the rule has no transition after the reading (a zone's): no sleep, no step

  // Otherwise the clock was moved by next.shift when it read next.instant.
  bool shifted() const { return !clock_set_by_another && !zone_replaced && !woke_to_write_record && !nothing_ahead; }
};

// One pass: read the clock, find the next transition, wait until the clock
// reads its instant (one absolute wait, however far), step, pause. While the
// step record could not be written, the sleep and the pause wake to write
// it again (StepMemory::retry_in). A pass
// whose sleep is cut short by someone else setting the clock, or by a change
// of the zone's file, makes no step and no pause: the next pass starts
// afresh from the new reading, so the clock never moves at a moment the rule
// does not name. A rule with no transition ahead (a zone's, nothing_ahead)
// returns at once.
//
// With `start_reading` (the first pass, the start's reading: the last read
// of the clock) the pass aims from it rather than from a reading of its
// own: an instant the start announced stays the one aimed at, however long
// the process was held up since (its wait then ends at once), unless the
// clock was set meanwhile.
PassOutcome run_daemon_pass(const TransitionSchedule& rule, Platform& platform, StepMemory& memory,
                            const WallTime* start_reading = nullptr);

// One pass with the rule in force, and when the zone's file changed during
// its sleep, the zone read again for the next. A zone with nothing to do
// waits for its file to change instead (RuleInForce::wait_for_change).
PassOutcome run_followed_pass(RuleInForce& rule, Platform& platform, StepMemory& memory,
                              const WallTime* start_reading = nullptr);

// Passes for ever, the first from the start's reading; only a raised
// ProgramEnd ends it.
[[noreturn]] void run_daemon_cycle(RuleInForce& rule, Platform& platform, StepMemory& memory,
                                   const WallTime& start_reading);

}  // namespace scd
