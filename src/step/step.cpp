#include "step/step.hpp"

#include <cstdio>
#include <optional>

#include "base/operator_log.hpp"
#include "base/program_end.hpp"
#include "calendar/local_timestamp.hpp"
#include "clock/clock.hpp"
#include "clock/rtc_write.hpp"
#include "transition/next_transition.hpp"

namespace scd {

// A step whose RTC write failed stays recorded under way: the RTC still
// holds the time before the step, so a reboot takes the clock back from it,
// and the start after it must report the step as cut short rather than
// trust a record that says it was made (its report in the step's log line
// may be lost with the power, or months old). A restart in this boot
// completes it, writing the RTC again.
RtcWrite complete_step(StepMemory& memory, Platform& platform) {
  RtcWrite rtc = write_rtc_from_clock(platform, platform);
  if (rtc.outcome != RtcWrite::Outcome::not_written) memory.finish_step(platform, platform);
  return rtc;
}

void make_step(const TransitionSchedule& rule, const TransitionAt& transition, StepMemory& memory, Platform& platform) {
  const std::int32_t shift = transition.shift;
  memory.begin_step(rule, transition, read_clock_offset(platform), platform, platform);
  const ClockStep step = change_time(platform, shift);
  const RtcWrite rtc = complete_step(memory, platform);
  if (!platform.reports_wanted()) return;
  const auto at = timestamp_text(WallTime{transition.instant, 0});
  const auto before = timestamp_text(step.before);
  const auto after = timestamp_text(step.after);
  const auto log = rtc.outcome == RtcWrite::Outcome::not_written ? log_warning : log_information;
  log(platform, "step: %s of daylight time at %.19s: clock moved %s %d s, from %s to %s; %s",
      transition_name(transition.transition), at.data(), shift < 0 ? "back" : "forward", shift < 0 ? -shift : shift,
      before.data(), after.data(), rtc.words.data());
}

namespace {
// "the start of daylight time at 2026-03-29 02:00:00", or "none made".
void last_step_text(const StepMemory& memory, char (&last)[192]) {
  std::snprintf(last, sizeof last, "none made");
  if (!memory.last_step()) return;
  const auto made_at = timestamp_text(WallTime{memory.last_step()->instant, 0});
  const char* doubt = memory.doubt();
  const bool in_doubt = doubt != nullptr;
  std::snprintf(last, sizeof last, "the %s of daylight time at %.19s%s%s%s",
                transition_name(memory.last_step()->transition), made_at.data(), in_doubt ? " (" : "",
                in_doubt ? doubt : "", in_doubt ? ")" : "");
}
}  // namespace

void tell_status(OperatorReports& reports, const TransitionAt& next, const StepMemory& memory, bool ready) {
  if (!reports.reports_wanted()) return;
  const auto at = timestamp_text(WallTime{next.instant, 0});
  char last[192];
  last_step_text(memory, last);
  char state[320];
  std::snprintf(state, sizeof state, "%sSTATUS=next: the %s of daylight time at %.19s; last step: %s",
                ready ? "READY=1\n" : "", transition_name(next.transition), at.data(), last);
  reports.notify_service_manager(state);
}

void tell_status_waiting(OperatorReports& reports, const char* why, const StepMemory& memory, bool ready) {
  if (!reports.reports_wanted()) return;
  char last[192];
  last_step_text(memory, last);
  char state[512];
  std::snprintf(state, sizeof state, "%sSTATUS=nothing to do: %s; waiting for its file to change; last step: %s",
                ready ? "READY=1\n" : "", why, last);
  reports.notify_service_manager(state);
}

// The service manager hears of a step at once, not a day later. A next
// transition that cannot be worked out (the year after 9999), or none (a
// zone with no change left), is the next pass's to report.
void tell_status_after_step(const TransitionSchedule& rule, SystemClock& clock, OperatorReports& reports,
                            const StepMemory& memory) {
  if (!reports.reports_wanted()) return;
  try {
    const WallTime reading = read_clock(clock);
    const std::optional<TransitionAt> next = next_transition_if_any(rule, reading, memory.barred_up_to(reading));
    if (next) tell_status(reports, *next, memory);
  } catch (const ProgramEnd&) {
    reports.notify_service_manager("STATUS=last step made; the next transition lies beyond what can be worked out");
  }
}

}  // namespace scd
