#include "daemon/daemon_start.hpp"

#include <cerrno>
#include <cstring>

#include "daemon/daemon_cycle.hpp"
#include "daemon/next_transition.hpp"
#include "runtime/clock.hpp"
#include "runtime/local_timestamp.hpp"
#include "runtime/operator_log.hpp"
#include "tzrule/rule_words.hpp"

namespace scd {

namespace {
const char* name_of(Transition transition) { return transition == Transition::start ? "start" : "end"; }

std::array<char, 24> text_of(std::int64_t instant) { return timestamp_text(timestamp_of({instant, 0})); }

bool catch_up_wanted(Platform& platform) {
  const char* value = platform.environment_value("SCD_CATCH_UP");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

void open_rtc(Platform& platform) {
  const int failure = platform.open_rtc();
  if (failure != 0 && failure != ENOENT && failure != ENODEV && failure != ENXIO) {
    log_warning(platform, "cannot open the RTC /dev/rtc0: %s; steps will not reach it, so a reboot undoes them",
                std::strerror(failure));
  }
}

// The record shows the clock on one side of a transition that has passed
// since: the clock is off by the shift until the next one.
void handle_missed(const TimeZoneRule& rule, StepMemory& memory, Platform& platform) {
  if (!memory.last_made()) return;
  const MadeStep made = *memory.last_made();
  const TransitionAt last = last_transition(rule, timestamp_of(read_clock(platform)));
  if (last.instant <= made.instant || last.transition == made.transition) return;
  const auto at = text_of(last.instant);
  const auto made_at = text_of(made.instant);
  if (!catch_up_wanted(platform)) {
    log_warning(platform,
                "missed transition: the %s at %.19s passed while the daemon was not running (its last step was the %s "
                "at %.19s); the clock is off by %d s until the next transition; SCD_CATCH_UP=1 makes such a step at start",
                name_of(last.transition), at.data(), name_of(made.transition), made_at.data(), rule.shift);
    return;
  }
  log_information(platform, "catching up: the %s at %.19s passed while the daemon was not running", name_of(last.transition),
                  at.data());
  make_step(rule, last, memory, platform);
}
}  // namespace

StepMemory start_daemon(const TimeZoneRule& rule, Platform& platform) {
  check_clock_settable(platform);
  open_rtc(platform);
  StepMemory memory = StepMemory::open(rule, platform);
  handle_missed(rule, memory, platform);
  const NextTransition next = next_transition(rule, local_timestamp(platform), memory.last_made_instant());
  const auto at = text_of(next.instant);
  const std::string start = transition_in_words(transition_date(rule, Transition::start));
  const std::string end = transition_in_words(transition_date(rule, Transition::end));
  log_information(platform,
                  "started: daylight time from %s to %s, shift %d s; next transition the %s at %.19s, in %d s; %s%s",
                  start.c_str(), end.c_str(), rule.shift, name_of(next.transition), at.data(), next.wait_seconds,
                  memory.durable() ? "step record in " : "no state directory, so no step record", memory.directory().c_str());
  tell_status(platform, next, memory, true);
  return memory;
}

}  // namespace scd
