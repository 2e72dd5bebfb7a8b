#include "daemon/daemon_cycle.hpp"

#include "calendar/change_time.hpp"
#include "calendar/sleep_for_seconds.hpp"
#include "runtime/checked_arithmetic.hpp"
#include "runtime/clock.hpp"

namespace scd {

PassOutcome run_daemon_pass(const TimeZoneRule& rule, Platform& platform) {
  PassOutcome outcome{};
  outcome.now_stamp = local_timestamp(platform);
  outcome.next = next_transition(rule, outcome.now_stamp);
  outcome.shifted = outcome.next.wait_seconds >= 0;
  if (outcome.shifted) {
    sleep_for_seconds(platform, outcome.next.wait_seconds);
    const auto shift = checked_narrow<std::int16_t>(rule.shift, "SHIFT as signed 16 bits");
    outcome.shift_seconds =
        outcome.next.transition == Transition::start ? shift : checked_negate(shift, "the negated SHIFT");
    change_time(platform, outcome.shift_seconds);
  }
  delay(platform, post_shift_pause);
  return outcome;
}

void run_daemon_cycle(const TimeZoneRule& rule, Platform& platform) {
  for (;;) run_daemon_pass(rule, platform);
}

}  // namespace scd
