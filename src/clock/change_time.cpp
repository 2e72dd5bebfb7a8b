/*
 * Shifts the clock by a kernel step, else by reading and setting it.
 */
#include "clock/change_time.hpp"

#include "clock/clock.hpp"

namespace scd {

ClockStep change_time(Platform& platform, std::int32_t shift) {
  ClockStep step;
  step.before = read_clock(platform);
  if (step_clock(platform, std::chrono::nanoseconds{std::chrono::seconds{shift}}.count()) ==
      StepOutcome::not_supported) {
    // The first reading is stale by now; setting from it would lose time.
    step.before = read_clock(platform);
    set_clock(platform, step.before + std::chrono::seconds{shift});
  }
  step.after = step.before + std::chrono::seconds{shift};
  return step;
}

}  // namespace scd
