#include "daemon/rule_in_force.hpp"

#include <cstring>
#include <utility>

#include "base/operator_log.hpp"
#include "base/program_end.hpp"
#include "calendar/local_timestamp.hpp"
#include "clock/clock.hpp"
#include "daemon/rule_source.hpp"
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
}  // namespace

RuleInForce::RuleInForce(RuleText text, const RuleReading& read)
    : text_(std::move(text)), rule_(read.rule), follows_zone_(read.form == RuleForm::zone_name) {}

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
  rule_ = read_serviceable_rule(text_, platform, read_clock(platform)).rule;
}

void RuleInForce::read_again(Platform& platform, const TransitionAt& aimed_at, const StepMemory& memory) {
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
  if (read.rule == rule_) return;
  const TransitionAt next = next_transition(read.rule, reading, memory.barred_up_to(reading));
  const auto at = timestamp_text(WallTime{next.instant, 0});
  const auto was_at = timestamp_text(WallTime{aimed_at.instant, 0});
  const std::string brief = rule_in_brief(read.rule, reading.seconds);
  log_information(platform, "zone \"%s\" changed: %s; next transition the %s at %.19s, was the %s at %.19s", quoted,
                  brief.c_str(), transition_name(next.transition), at.data(), transition_name(aimed_at.transition),
                  was_at.data());
  rule_ = read.rule;
}

}  // namespace scd
