#include "clock/clock.hpp"

#include <cerrno>

#include "base/program_end.hpp"

namespace scd {

WallTime read_clock(Platform& platform) {
  WallTime now;
  if (const int failure = platform.read_clock(now); failure != 0) raise_clock_failure("read the clock", failure);
  return now;
}

void set_clock(Platform& platform, const WallTime& time) {
  if (const int failure = platform.set_clock(time); failure != 0) raise_clock_failure("set the clock", failure);
}

ClockOffset read_clock_offset(Platform& platform) {
  ClockOffset offset;
  if (const int failure = platform.read_clock_offset(offset); failure != 0)
    raise_clock_failure("read the clock", failure);
  return offset;
}

StepOutcome step_clock(Platform& platform, std::int64_t nanoseconds) {
  const int failure = platform.step_clock(nanoseconds);
  if (failure == EOPNOTSUPP) return StepOutcome::not_supported;
  if (failure != 0) raise_clock_failure("set the clock", failure);
  return StepOutcome::stepped;
}

namespace {}  // namespace

ClockStep change_time(Platform& platform, std::int32_t shift) {
  ClockStep step;
  step.before = read_clock(platform);
  if (step_clock(platform, std::chrono::nanoseconds{std::chrono::seconds{shift}}.count()) ==
      StepOutcome::not_supported) {
    step.before = read_clock(platform);
    set_clock(platform, step.before + std::chrono::seconds{shift});
  }
  step.after = step.before + std::chrono::seconds{shift};
  return step;
}

void check_clock_settable(Platform& platform) {
  if (const int failure = platform.check_clock_settable(); failure != 0) {
    raise_clock_failure("set the clock", failure, failure == EPERM ? "the process lacks CAP_SYS_TIME" : nullptr);
  }
}

void delay(Platform& platform, std::int32_t milliseconds) {
  if (milliseconds > longest_delay_milliseconds) raise_overflow("a delay longer than 2147483000 ms");
  if (const int failure = platform.delay_milliseconds(milliseconds); failure != 0) raise_clock_failure("wait", failure);
}

WaitEnd wait_for_clock(Platform& platform, const WallTime& deadline) {
  WaitEnd end = WaitEnd::reached;
  if (const int failure = platform.wait_for_clock(deadline, end); failure != 0) {
    raise_clock_failure("wait for the clock", failure);
  }
  return end;
}

}  // namespace scd
