/*
 * Runs the daemon's passes, each from a clock reading to a step or an earlier end. A pass picks
 * the next transition from the reading and what the step memory bars, then sleeps; how the sleep
 * ended decides whether the clock is moved. The caller uses the outcome to follow the zone's file
 * before the next pass.
 */
#include "daemon/daemon_cycle.hpp"

#include <algorithm>
#include <optional>

#include "base/operator_log.hpp"
#include "calendar/local_timestamp.hpp"
#include "clock/clock.hpp"
#include "step/step.hpp"

namespace scd {

namespace {
void report_clock_set_by_another(LogSink& log, const TransitionAt& aimed_at) {
  const auto at = timestamp_text(WallTime{aimed_at.instant, 0});
  log_information(log,
                  "clock set by someone else while asleep toward the %s of daylight time at %.19s: computing afresh",
                  transition_name(aimed_at.transition), at.data());
}
// The day's pause after a step, waking to write an unwritten record again:
// a restart in the repeated hour must find the step made.
void pause_after_step(Platform& platform, StepMemory& memory) {
  std::int64_t left = post_shift_pause;
  while (left > 0 && memory.record_unwritten()) {
    // retry_in is in seconds, left in milliseconds; the smaller is slept, so the parts add up to
    // no more than one day.
    const std::int64_t part = std::min<std::int64_t>(left, memory.retry_in() * 1000);
    delay(platform, static_cast<std::int32_t>(part));
    left -= part;
    memory.write_again(platform, platform);
  }
  if (left > 0) delay(platform, static_cast<std::int32_t>(left));
}
}  // namespace

PassOutcome run_daemon_pass(const TransitionSchedule& rule, Platform& platform, StepMemory& memory,
                            const WallTime* start_reading) {
  // The zeroed flags hold for the return that comes before the wait.
  PassOutcome outcome{};
  memory.write_again(platform, platform);
  if (start_reading != nullptr) {
    outcome.reading = *start_reading;  // the start reported a setting back from it already
  } else {
    outcome.reading = read_clock(platform);
    memory.report_set_back(outcome.reading, platform);
  }
  const std::optional<TransitionAt> next =
      next_transition_if_any(rule, outcome.reading, memory.barred_up_to(outcome.reading));
  outcome.nothing_ahead = !next;
  if (!next) return outcome;
  outcome.next = *next;
  tell_status(platform, outcome.next, memory);
  WallTime deadline{outcome.next.instant, 0};
  // A transition no farther off than the retry comes first: 40 s ahead with a retry in 60 s, the
  // pass sleeps to the transition.
  const bool retry = memory.record_unwritten() && outcome.next.instant - outcome.reading.seconds > memory.retry_in();
  if (retry) deadline = {outcome.reading.seconds + memory.retry_in(), outcome.reading.nanoseconds};
  const WaitEnd end = wait_for_clock(platform, deadline);
  outcome.zone_replaced = end == WaitEnd::zone_replaced;
  outcome.clock_set_by_another = end == WaitEnd::clock_set;
  // Reaching the retry's deadline is not reaching the transition; without this flag shifted()
  // would hold and the clock would move early.
  outcome.woke_to_write_record = retry && end == WaitEnd::reached;
  if (outcome.clock_set_by_another) report_clock_set_by_another(platform, outcome.next);
  if (!outcome.shifted()) return outcome;
  make_step(rule, outcome.next, memory, platform);
  tell_status_after_step(rule, platform, platform, memory);
  pause_after_step(platform, memory);
  return outcome;
}

PassOutcome run_followed_pass(RuleInForce& rule, Platform& platform, StepMemory& memory,
                              const WallTime* start_reading) {
  const PassOutcome outcome = run_daemon_pass(rule.schedule(), platform, memory, start_reading);
  if (outcome.nothing_ahead) {
    // Such a pass returned without sleeping, so without this wait the endless loop would spin.
    rule.wait_for_change(platform, memory);
  } else {
    rule.found_transition_ahead();
  }
  if (outcome.zone_replaced) rule.read_again(platform, &outcome.next, memory);
  return outcome;
}

void run_daemon_cycle(RuleInForce& rule, Platform& platform, StepMemory& memory, const WallTime& start_reading) {
  // Only the first pass uses the start's reading; a later one must read the clock anew to see the
  // step made before it.
  run_followed_pass(rule, platform, memory, &start_reading);
  for (;;) run_followed_pass(rule, platform, memory);
}

}  // namespace scd
