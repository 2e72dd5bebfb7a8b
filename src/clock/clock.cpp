/*
 * Wraps the SystemClock calls so that a nonzero errno is raised as a clock failure and callers get
 * plain values. One refusal comes back instead: a step the system does not support, on which
 * change_time falls back to a reading and a setting. Both go through the wrappers here, so a
 * failed reading raises before anything is set.
 */
#include "clock/clock.hpp"

#include <cerrno>

#include "base/program_end.hpp"

namespace scd {

WallTime read_clock(SystemClock& clock) {
  WallTime now;
  if (const int failure = clock.read_clock(now); failure != 0) raise_clock_failure("read the clock", failure);
  return now;
}

void set_clock(SystemClock& clock, const WallTime& time) {
  if (const int failure = clock.set_clock(time); failure != 0) raise_clock_failure("set the clock", failure);
}

ClockOffset read_clock_offset(SystemClock& clock) {
  ClockOffset offset;
  if (const int failure = clock.read_clock_offset(offset); failure != 0) raise_clock_failure("read the clock", failure);
  return offset;
}

StepOutcome step_clock(SystemClock& clock, std::int64_t nanoseconds) {
  const int failure = clock.step_clock(nanoseconds);
  // Tested before the general failure, or change_time could never reach its fallback.
  if (failure == EOPNOTSUPP) return StepOutcome::not_supported;
  if (failure != 0) raise_clock_failure("set the clock", failure);
  return StepOutcome::stepped;
}

ClockStep change_time(SystemClock& clock, std::int32_t shift) {
  ClockStep step;
  step.before = read_clock(clock);
  // An int32 of seconds is at most about 2.1e18 ns, within the int64 range of about 9.2e18.
  if (step_clock(clock, std::chrono::nanoseconds{std::chrono::seconds{shift}}.count()) == StepOutcome::not_supported) {
    // Read again so that the time the refused step took is not lost.
    step.before = read_clock(clock);
    set_clock(clock, step.before + std::chrono::seconds{shift});
  }
  step.after = step.before + std::chrono::seconds{shift};
  return step;
}

void check_clock_settable(SystemClock& clock) {
  if (const int failure = clock.check_clock_settable(); failure != 0) {
    // Only EPERM points to the missing capability, so other errors carry no hint.
    raise_clock_failure("set the clock", failure, failure == EPERM ? "the process lacks CAP_SYS_TIME" : nullptr);
  }
}

void delay(SystemClock& clock, std::int32_t milliseconds) {
  if (milliseconds > longest_delay_milliseconds) raise_overflow("a delay longer than 2147483000 ms");
  if (const int failure = clock.delay_milliseconds(milliseconds); failure != 0) raise_clock_failure("wait", failure);
}

WaitEnd wait_for_clock(SystemClock& clock, const WallTime& deadline) {
  WaitEnd end = WaitEnd::reached;
  if (const int failure = clock.wait_for_clock(deadline, end); failure != 0) {
    raise_clock_failure("wait for the clock", failure);
  }
  return end;
}

}  // namespace scd
