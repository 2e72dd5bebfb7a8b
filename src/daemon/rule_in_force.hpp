#pragma once
// The rule the daemon serves, and for a rule read from a zone name, the
// zone's file, which it follows while it runs: a tz database upgrade
// replaces the file (a new one renamed over the old), and the daemon reads
// the zone again then, not at its next start.
//
//   TZ=Europe/Berlin   follows /usr/share/zoneinfo/Europe/Berlin ($TZDIR's when set)
//   CET-1CEST,M3.5.0,M10.5.0/3, a native rule or the defaults: nothing to follow
//
// A zone read again gives the rule of the next passes; a change is logged
// with the next transition before and after it. A zone that can no longer
// serve (its file removed, unreadable, or its rule refused) ends the daemon
// with status 2, as it would at start: the clock is not moved by a rule the
// machine no longer has.

#include "daemon/rule_source.hpp"
#include "platform/platform.hpp"
#include "step/step_memory.hpp"
#include "transition/transition_at.hpp"
#include "tzrule/rule_reading.hpp"
#include "tzrule/time_zone_rule.hpp"

namespace scd {

class RuleInForce {
 public:
  // `read` is the rule read from `text` (read_rule_at_entry).
  RuleInForce(RuleText text, const RuleReading& read);

  const TimeZoneRule& rule() const { return rule_; }
  bool follows_zone() const { return follows_zone_; }

  // Starts following the zone's file, before the process is confined, and
  // reads the zone again once it is watched (raising an unusable rule,
  // status 2, as at start). A file that cannot be watched is logged, and
  // the rule is served as it was read.
  void follow(Platform& platform);

  // After a wait that a change of the zone's file ended: watches it again
  // (before reading, so that no later change is missed), reads the zone,
  // and takes its rule, logging what changed; `aimed_at` is the transition
  // the daemon was asleep toward. Raises an unusable rule (status 2) when
  // the zone can no longer serve.
  void read_again(Platform& platform, const TransitionAt& aimed_at, const StepMemory& memory);

 private:
  int watch(SystemClock& clock, ZoneSource& zones) const;

  RuleText text_;
  TimeZoneRule rule_;
  bool follows_zone_ = false;
};

}  // namespace scd
