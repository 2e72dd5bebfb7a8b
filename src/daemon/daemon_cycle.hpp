#pragma once
// The daemon cycle: pass after pass, read the clock, find the next
// transition, sleep until the clock reads it, move the clock by shift
// (forward at the start, back at the end), pause one day. What a pass keeps
// for the next is the step it made (StepMemory), so that no transition is
// made twice.

#include <cstdint>

#include "daemon/rule_in_force.hpp"
#include "daemon/step_memory.hpp"
#include "platform/platform.hpp"
#include "transition/next_transition.hpp"
#include "tzrule/time_zone_rule.hpp"

namespace scd {

constexpr std::int32_t post_shift_pause = 86'400'000;  // milliseconds: one day

struct PassOutcome {
  WallTime reading;    // the clock at the top of the pass
  TransitionAt next;   // the transition the pass aimed at
  bool restarted;      // the clock was set by someone else during the sleep: no step, no pause
  bool zone_replaced;  // the zone's file changed during the sleep: no step, no pause

  // Otherwise the clock was moved by next.shift when it read next.instant.
  bool shifted() const { return !restarted && !zone_replaced; }
};

// Makes one step: records it under way, moves the clock by the
// transition's shift, writes the RTC, records it made, logs it.
void make_step(const TimeZoneRule& rule, const TransitionAt& transition, StepMemory& memory, Platform& platform);

// The end of a step whose clock has moved: writes the RTC and, unless that
// failed, records the step made. Returns what became of the RTC, for the log line ("RTC
// written", "no RTC", or the reason, written into `reason`).
const char* complete_step(StepMemory& memory, Platform& platform, char (&reason)[96]);

// Tells the service manager the next transition and the last step made, as
// "STATUS=next: the end of daylight time at 2026-10-25 03:00:00; last step:
// the start of daylight time at 2026-03-29 02:00:00", with what is in doubt
// about it in parentheses; `ready` adds READY=1.
void tell_status(Platform& platform, const TransitionAt& next, const StepMemory& memory, bool ready = false);

// One pass: read the clock, find the next transition, wait until the clock
// reads its instant (one absolute wait, however far), step, pause. A pass
// whose sleep is cut short by someone else setting the clock, or by a change
// of the zone's file, makes no step and no pause: the next pass starts
// afresh from the new reading, so the clock never moves at a moment the rule
// does not name.
PassOutcome run_daemon_pass(const TimeZoneRule& rule, Platform& platform, StepMemory& memory);

// One pass with the rule in force, and when the zone's file changed during
// its sleep, the zone read again for the next.
PassOutcome run_followed_pass(RuleInForce& rule, Platform& platform, StepMemory& memory);

// Passes for ever; only a raised condition ends it.
[[noreturn]] void run_daemon_cycle(RuleInForce& rule, Platform& platform, StepMemory& memory);

}  // namespace scd
