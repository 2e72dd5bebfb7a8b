#include "daemon/daemon_start.hpp"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "base/checked_arithmetic.hpp"
#include "base/operator_log.hpp"
#include "calendar/local_timestamp.hpp"
#include "calendar/time_span.hpp"
#include "clock/clock.hpp"
#include "daemon/local_clock_guard.hpp"
#include "step/step.hpp"
#include "step/step_under_way.hpp"
#include "transition/next_transition.hpp"
#include "tzrule/rule_words.hpp"

namespace scd {

namespace {
void open_rtc(Rtc& rtc, LogSink& log) {
  const int failure = rtc.open_rtc();
  if (failure != 0 && failure != ENOENT) {
    log_warning(log, "cannot open the RTC /dev/rtc0: %s; steps will not reach it, so a reboot undoes them",
                std::strerror(failure));
  }
}

// The record shows the clock before transitions that have passed since
// (a start and the end after it undo each other): the clock stays off by
// their shifts, as no later transition makes up for them. Caught up, they
// are one step, by all of their shifts, recorded as the last of them. A
// record of another rule says nothing about this rule's transitions.
void handle_missed(const TransitionSchedule& rule, StepMemory& memory, Platform& platform) {
  if (!memory.last_step() || !memory.of_this_rule()) return;
  const TransitionAt made = *memory.last_step();
  const MissedSteps missed = missed_steps(rule, memory.counted_from(), read_clock(platform));
  if (!missed.last || missed.shift == 0) return;
  const TransitionAt last = *missed.last;
  const auto shift = checked_narrow<std::int32_t>(missed.shift, "the shifts of the missed transitions");
  const auto at = timestamp_text(WallTime{last.instant, 0});
  const auto made_at = timestamp_text(WallTime{made.instant, 0});
  if (!platform.environment_flag("SCD_CATCH_UP")) {
    log_warning(platform,
                "missed transition: the %s at %.19s passed while the daemon was not running (its last step was the %s "
                "at %.19s); the clock stays off by %d s; SCD_CATCH_UP=1 makes such a step at start",
                transition_name(last.transition), at.data(), transition_name(made.transition), made_at.data(),
                shift < 0 ? -shift : shift);
    return;
  }
  log_information(platform, "catching up: the %s at %.19s passed while the daemon was not running",
                  transition_name(last.transition), at.data());
  make_step(rule, {last.transition, last.instant, shift}, memory, platform);
}

}  // namespace

StepMemory start_daemon(const TransitionSchedule& rule, Platform& platform, const std::string& note,
                        WallTime* start_reading) {
  refuse_clock_that_keeps_utc(platform, platform, platform);
  check_clock_settable(platform);
  open_rtc(platform, platform);
  StepMemory memory = StepMemory::open(rule, platform, platform, platform, read_clock(platform));
  settle_step_under_way(rule, memory, platform);
  handle_missed(rule, memory, platform);
  const WallTime reading = read_clock(platform);
  memory.report_set_back(reading, platform);
  if (start_reading != nullptr) *start_reading = reading;
  const char* record = memory.durable() ? "step record in " : "no state directory, so no step record";
  const std::optional<TransitionAt> found = next_transition_if_any(rule, reading, memory.barred_up_to(reading));
  if (!found) {
    // The cycle's first pass says why, and waits for the zone's file.
    log_information(platform, "started: the zone has no transition ahead; %s%s%s%s", record, memory.directory().c_str(),
                    note.empty() ? "" : "; note: ", note.c_str());
    tell_status_waiting(platform, "the zone has no transition ahead", memory, true);
    return memory;
  }
  const TransitionAt next = *found;
  const auto at = timestamp_text(WallTime{next.instant, 0});
  const auto wait = duration_text(seconds_until(reading, next.instant));
  const std::string brief = rule_in_brief(rule, reading.seconds);
  log_information(platform, "started: %s; next transition the %s at %.19s, in %s; %s%s%s%s", brief.c_str(),
                  transition_name(next.transition), at.data(), wait.data(), record, memory.directory().c_str(),
                  note.empty() ? "" : "; note: ", note.c_str());
  tell_status(platform, next, memory, true);
  return memory;
}

}  // namespace scd
