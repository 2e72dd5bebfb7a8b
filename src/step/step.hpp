#pragma once
// The step: the clock moved by a transition's shift at its instant, recorded
// under way before the clock moves and made once the RTC is written after
// it, so that a restart can tell how far a step got (step_under_way.hpp);
// and what the service manager is told of the next step and the last.

#include "clock/rtc_write.hpp"
#include "platform/platform.hpp"
#include "step/step_memory.hpp"
#include "transition/transition_at.hpp"
#include "tzrule/transition_schedule.hpp"

namespace scd {

// Makes one step: records it under way, moves the clock by the
// transition's shift, writes the RTC, records it made, logs it.
void make_step(const TransitionSchedule& rule, const TransitionAt& transition, StepMemory& memory, Platform& platform);

// The end of a step whose clock has moved: writes the RTC and, unless that
// failed, records the step made. Returns what became of the RTC, for the
// log line.
RtcWrite complete_step(StepMemory& memory, Platform& platform);

// Tells the service manager the next transition and the last step made, as
// "STATUS=next: the end of daylight time at 2026-10-25 03:00:00; last step:
// the start of daylight time at 2026-03-29 02:00:00", with what is in doubt
// about it in parentheses; `ready` adds READY=1.
void tell_status(OperatorReports& reports, const TransitionAt& next, const StepMemory& memory, bool ready = false);

// The same while the rule has nothing to do: "STATUS=nothing to do: zone
// "Asia/Tokyo" keeps no daylight-saving time; waiting for its file to
// change; last step: none made" (`why` from "zone" on).
void tell_status_waiting(OperatorReports& reports, const char* why, const StepMemory& memory, bool ready = false);

// After a step: the status with the next transition from the clock now,
// at once rather than a day later; none when the rule has nothing left to
// do (the next pass says so).
void tell_status_after_step(const TransitionSchedule& rule, SystemClock& clock, OperatorReports& reports,
                            const StepMemory& memory);

}  // namespace scd
