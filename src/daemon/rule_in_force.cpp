#include "daemon/rule_in_force.hpp"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "base/operator_log.hpp"
#include "base/program_end.hpp"
#include "calendar/civil_time.hpp"
#include "calendar/local_timestamp.hpp"
#include "clock/clock.hpp"
#include "daemon/rule_source.hpp"
#include "step/step.hpp"
#include "transition/next_transition.hpp"
#include "tzrule/rule_failure.hpp"
#include "tzrule/rule_form.hpp"
#include "tzrule/rule_words.hpp"
#include "tzrule/zone/zone_reader.hpp"

namespace scd {

namespace {
void warn_not_followed(LogSink& log, std::string_view zone, int failure) {
  char quoted[96];
  log_warning(log,
              "cannot follow the file of the zone \"%s\": %s; a change of it takes effect at the daemon's next start",
              quote_for_message(zone, quoted).data(), std::strerror(failure));
}

// How long a wait with nothing to do lasts at the most before the pass
// looks again (it ends when the zone's file changes or someone sets the
// clock): fifty years, so that no count of nanoseconds of it overflows,
// and at the most up to the last instant the clock can name.
constexpr std::int64_t longest_idle_wait = 50LL * 366 * 86'400;

WallTime last_clock_instant() { return wall_time_of({last_clock_year, 12, 31, 23, 59, 59, 0}); }

WallTime end_of_idle_wait(const WallTime& reading) {
  const WallTime last = last_clock_instant();
  return reading.seconds < last.seconds - longest_idle_wait ? WallTime{reading.seconds + longest_idle_wait, 0} : last;
}

// "; was the start at 2027-03-28 02:00:00" (`lead` first), or nothing.
void was_aimed_at(const TransitionAt* aimed_at, const char* lead, char (&was)[64]) {
  was[0] = '\0';
  if (aimed_at == nullptr) return;
  const auto was_at = timestamp_text(WallTime{aimed_at->instant, 0});
  std::snprintf(was, sizeof was, "%s was the %s at %.19s", lead, transition_name(aimed_at->transition), was_at.data());
}
}  // namespace

RuleInForce::RuleInForce(RuleText text, const RuleReading& read)
    : text_(std::move(text)),
      schedule_(read.schedule),
      nothing_ahead_(read.nothing_ahead),
      follows_zone_(read.form == RuleForm::zone_name) {}

int RuleInForce::watch(SystemClock& clock, ZoneSource& zones) const {
  return clock.watch_zone_file(zones.zoneinfo_directory(), zone_name_in(text_.text));
}

// The zone is read once more after the watch began: a replacement made
// after the first reading and before the watch is not lost.
void RuleInForce::follow(Platform& platform) {
  if (!follows_zone_) return;
  if (const int failure = watch(platform, platform); failure != 0) {
    follows_zone_ = false;
    warn_not_followed(platform, zone_name_in(text_.text), failure);
    return;
  }
  const RuleReading read = read_serviceable_rule(text_, platform, read_clock(platform));
  schedule_ = read.schedule;
  nothing_ahead_ = read.nothing_ahead;
}

void RuleInForce::read_again(Platform& platform, const TransitionAt* aimed_at, StepMemory& memory) {
  const std::string_view zone = zone_name_in(text_.text);
  char quoted[96];
  quote_for_message(zone, quoted);
  const int watch_failure = watch(platform, platform);
  const WallTime reading = read_clock(platform);
  RuleReading read;
  try {
    read = read_serviceable_rule(text_, platform, reading);
  } catch (const ProgramEnd& end) {
    log_error(platform, "the file of the zone \"%s\" changed, and the zone can no longer serve: %s; ending", quoted,
              end.message());
    throw;
  }
  if (watch_failure != 0) warn_not_followed(platform, zone, watch_failure);
  if (read.schedule == schedule_) return;
  schedule_ = read.schedule;
  nothing_ahead_ = read.nothing_ahead;
  memory.follow_rule(schedule_, reading, platform, platform);
  const std::optional<TransitionAt> next = next_transition_if_any(schedule_, reading, memory.barred_up_to(reading));
  if (!next) {
    say_waiting(platform, reading, true, aimed_at);
    tell_status_waiting(platform, nothing_to_do(reading).c_str(), memory);
    return;
  }
  waiting_said_ = false;
  const auto at = timestamp_text(WallTime{next->instant, 0});
  char was[64];
  was_aimed_at(aimed_at, ",", was);
  const std::string brief = rule_in_brief(schedule_, reading.seconds);
  log_information(platform, "zone \"%s\" changed: %s; next transition the %s at %.19s%s", quoted, brief.c_str(),
                  transition_name(next->transition), at.data(), was);
}

std::string RuleInForce::why_nothing(const WallTime& reading) const {
  return nothing_ahead_.empty() ? nothing_left_in_words(schedule_, reading) : nothing_ahead_;
}

std::string RuleInForce::nothing_to_do(const WallTime& reading) const {
  char quoted[96];
  return std::string("zone \"") + quote_for_message(zone_name_in(text_.text), quoted).data() + "\" " +
         why_nothing(reading);
}

void RuleInForce::say_waiting(LogSink& log, const WallTime& reading, bool changed, const TransitionAt* aimed_at) {
  waiting_said_ = true;
  char quoted[96];
  quote_for_message(zone_name_in(text_.text), quoted);
  const std::string why = why_nothing(reading);
  char was[64];
  was_aimed_at(aimed_at, ";", was);
  log_information(log, "zone \"%s\"%s %s: nothing to do until its file changes%s%s", quoted,
                  changed ? " changed: it" : "", why.c_str(), changed ? "" : "; waiting for it", was);
}

void RuleInForce::wait_for_change(Platform& platform, StepMemory& memory) {
  const WallTime reading = read_clock(platform);
  if (!follows_zone_) {
    raise(ExitStatus::unusable_rule, "in %s: %s, and its file cannot be followed: nothing left to do",
          text_.source.c_str(), nothing_to_do(reading).c_str());
  }
  if (!waiting_said_) {
    say_waiting(platform, reading, false, nullptr);
    tell_status_waiting(platform, nothing_to_do(reading).c_str(), memory);
  }
  WallTime until = end_of_idle_wait(reading);
  // A record that could not be written is tried again by the next pass.
  if (memory.record_unwritten() && until.seconds - reading.seconds > memory.retry_in()) {
    until = {reading.seconds + memory.retry_in(), reading.nanoseconds};
  }
  const WaitEnd end = wait_for_clock(platform, until);
  if (end == WaitEnd::reached && until.seconds == last_clock_instant().seconds) raise_overflow("the year after 9999");
  // Set by someone else: the next pass reads the clock afresh.
  if (end == WaitEnd::zone_replaced) read_again(platform, nullptr, memory);
}

}  // namespace scd
