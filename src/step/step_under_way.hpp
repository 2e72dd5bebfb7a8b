#pragma once
// At start: a record that says a step was under way when the daemon last
// stopped (a crash, `kill -9`, a power loss between the record and "made").
// Its step is the rule's own transition at its instant, with the rule's own
// shift: StepMemory::open sets aside any other, so that no record can name
// the shift by which the clock moves.
//
// In the same boot the clock's offset from the boot clock decides it
// exactly, against the offset recorded just before the step:
//   - moved by the step's shift: the step was made; the RTC is written and
//     the record completed;
//   - unmoved: the step was not made; it is made now, once (not when the
//     record is of another rule: a changed rule makes no step of the old);
//   - moved by anything else: someone else set the clock; no step is made.
// From an earlier boot (or one that cannot be told) nothing is guessed: it
// is reported. Either way the transition counts as handled, never made a
// second time.

#include <cstdint>

#include "platform/platform.hpp"
#include "step/step_memory.hpp"
#include "tzrule/transition_schedule.hpp"

namespace scd {

// How the clock was set between two offsets, taken in one boot.
enum class ClockSince : std::uint8_t { unmoved, moved_by_shift, set_otherwise };
ClockSince clock_since(const ClockOffset& before, const ClockOffset& now, std::int32_t shift);

void settle_step_under_way(const TransitionSchedule& rule, StepMemory& memory, Platform& platform);

}  // namespace scd
