#include "clock/change_time.hpp"

#include "clock/clock.hpp"

namespace scd {

namespace {
WallTime shifted(WallTime time, std::int32_t shift) { return {time.seconds + shift, time.nanoseconds}; }
}  // namespace

ClockStep change_time(Platform& platform, std::int32_t shift) {
  ClockStep step;
  step.before = read_clock(platform);
  if (step_clock(platform, std::int64_t{shift} * nanoseconds_per_second) == StepOutcome::not_supported) {
    step.before = read_clock(platform);
    set_clock(platform, shifted(step.before, shift));
  }
  step.after = shifted(step.before, shift);
  return step;
}

}  // namespace scd
