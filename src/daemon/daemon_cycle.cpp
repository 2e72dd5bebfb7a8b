#include "daemon/daemon_cycle.hpp"

#include "calendar/change_time.hpp"
#include "calendar/sleep_for_seconds.hpp"
#include "runtime/checked_arithmetic.hpp"
#include "runtime/delay.hpp"

namespace scd {

PassOutcome run_daemon_pass(const TIME_ZONE_RULE& rule, Platform& platform) {
  PassOutcome outcome{};
  outcome.NOW_STAMP = local_timestamp(platform);
  outcome.next = NEXT_TRANSITION(rule, outcome.NOW_STAMP);
  outcome.shifted = outcome.next.WAIT_SECONDS >= 0;
  if (outcome.shifted) {
    SLEEP_FOR_SECONDS(platform, outcome.next.WAIT_SECONDS);
    const auto shift = checked_narrow<std::int16_t>(rule.SHIFT, "SHIFT as signed 16 bits");
    outcome.shift_seconds =
        outcome.next.transition == Transition::start ? shift : checked_negate(shift, "the negated SHIFT");
    CHANGE_TIME(platform, outcome.shift_seconds);
  }
  delay(platform, POST_SHIFT_PAUSE);
  return outcome;
}

void run_daemon_cycle(const TIME_ZONE_RULE& rule, Platform& platform) {
  for (;;) run_daemon_pass(rule, platform);
}

}  // namespace scd
