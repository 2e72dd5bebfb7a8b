#include "daemon/daemon_cycle.hpp"

#include <cerrno>
#include <cstring>

#include "calendar/change_time.hpp"
#include "calendar/sleep_for_seconds.hpp"
#include "runtime/clock.hpp"
#include "runtime/conditions.hpp"
#include "runtime/operator_log.hpp"
#include "runtime/rtc_write.hpp"

namespace scd {

namespace {
const char* name_of(Transition transition) {
  return transition == Transition::start ? "start of daylight time" : "end of daylight time";
}

const char* rtc_outcome(Platform& platform, char (&reason)[96]) {
  const int failure = write_rtc_from_clock(platform);
  if (failure == 0) return "RTC written";
  if (failure == ENOENT) return "no RTC";
  std::snprintf(reason, sizeof reason, "RTC not written: %s", std::strerror(failure));
  return reason;
}
}  // namespace

void tell_status(Platform& platform, const NextTransition& next, const StepMemory& memory, bool ready) {
  if (!platform.reports_wanted()) return;
  const auto at = timestamp_text(WallTime{next.instant, 0});
  char last[96] = "none made";
  if (memory.last_made()) {
    const auto made_at = timestamp_text(WallTime{memory.last_made()->instant, 0});
    std::snprintf(last, sizeof last, "the %s at %.19s", name_of(memory.last_made()->transition), made_at.data());
  }
  char state[256];
  std::snprintf(state, sizeof state, "%sSTATUS=next: the %s at %.19s; last step: %s", ready ? "READY=1\n" : "",
                name_of(next.transition), at.data(), last);
  platform.notify_service_manager(state);
}

std::int32_t make_step(const TimeZoneRule& rule, const TransitionAt& transition, StepMemory& memory, Platform& platform) {
  const std::int32_t shift = transition.shift;
  memory.remember(rule, {transition.transition, transition.instant}, platform);
  const ClockStep step = change_time(platform, shift);
  char reason[96];
  const char* rtc = rtc_outcome(platform, reason);
  if (!platform.reports_wanted()) return shift;
  const auto at = timestamp_text(WallTime{transition.instant, 0});
  const auto before = timestamp_text(step.before);
  const auto after = timestamp_text(step.after);
  const auto log = rtc == reason ? log_warning : log_information;
  log(platform, "step: %s at %.19s: clock moved %s %d s, from %s to %s; %s", name_of(transition.transition), at.data(),
      shift < 0 ? "back" : "forward", shift < 0 ? -shift : shift, before.data(), after.data(), rtc);
  return shift;
}

namespace {
// The service manager hears of a step at once, not a day later. A next
// transition that cannot be worked out (the year after 9999, a zone with no
// change left) is the next pass's to report, with its status.
void tell_status_after_step(const TimeZoneRule& rule, Platform& platform, const StepMemory& memory) {
  if (!platform.reports_wanted()) return;
  try {
    tell_status(platform, next_transition(rule, local_timestamp(platform), memory.last_made_instant()), memory);
  } catch (const ProgramEnd&) {
    platform.notify_service_manager("STATUS=last step made; the next transition lies beyond what can be worked out");
  }
}
}  // namespace

PassOutcome run_daemon_pass(const TimeZoneRule& rule, Platform& platform, StepMemory& memory) {
  PassOutcome outcome{};
  const WallTime reading = read_clock(platform);
  outcome.now_stamp = timestamp_of(reading);
  outcome.next = next_transition(rule, outcome.now_stamp, memory.last_made_instant());
  tell_status(platform, outcome.next, memory);
  outcome.shifted = outcome.next.wait_seconds >= 0;
  if (outcome.shifted) {
    if (sleep_for_seconds(platform, outcome.next.wait_seconds, reading) == WaitEnd::clock_set) {
      outcome.shifted = false;
      outcome.restarted = true;
      const auto at = timestamp_text(WallTime{outcome.next.instant, 0});
      log_information(platform, "clock set by someone else while asleep toward the %s at %.19s: computing afresh",
                      name_of(outcome.next.transition), at.data());
      return outcome;
    }
    outcome.shift_seconds =
        make_step(rule, {outcome.next.transition, outcome.next.instant, outcome.next.shift}, memory, platform);
    tell_status_after_step(rule, platform, memory);
  }
  delay(platform, post_shift_pause);
  return outcome;
}

void run_daemon_cycle(const TimeZoneRule& rule, Platform& platform, StepMemory& memory) {
  for (;;) run_daemon_pass(rule, platform, memory);
}

}  // namespace scd
