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
//
// A zone with nothing to do (no daylight-saving time now, or no change
// left: Asia/Tokyo, or a tz upgrade that ended a zone's daylight time) is
// said once and waited on: the daemon sleeps until the zone's file changes
// (without a wakeup, but once in fifty years), and then reads it again; an upgrade that brings changes
// back gives the next step.

#include <string>

#include "daemon/rule_source.hpp"
#include "platform/platform.hpp"
#include "step/step_memory.hpp"
#include "transition/transition_at.hpp"
#include "tzrule/rule_reading.hpp"
#include "tzrule/transition_schedule.hpp"

namespace scd {

class RuleInForce {
 public:
  // `read` is the rule read from `text` (read_rule_at_entry).
  RuleInForce(RuleText text, const RuleReading& read);

  const TransitionSchedule& schedule() const { return schedule_; }
  bool follows_zone() const { return follows_zone_; }

  // Starts following the zone's file, before the process is confined, and
  // reads the zone again once it is watched (raising an unusable rule,
  // status 2, as at start). A file that cannot be watched is logged, and
  // the rule is served as it was read.
  void follow(Platform& platform);

  // After a wait that a change of the zone's file ended: watches it again
  // (before reading, so that no later change is missed), reads the zone,
  // and takes its rule, logging what changed; `aimed_at` is the transition
  // the daemon was asleep toward, nullptr when it waited with nothing to
  // do. A changed rule becomes the record's (StepMemory::follow_rule).
  // Raises an unusable rule (status 2) when the zone can no longer serve.
  void read_again(Platform& platform, const TransitionAt* aimed_at, StepMemory& memory);

  // After a pass that found no transition ahead: says so (once, until the
  // zone has something to do again), waits until the zone's file changes
  // or someone sets the clock, and reads the zone again after a change. A
  // zone whose file is not followed cannot be waited on: an unusable rule
  // (status 2), nothing left to do.
  void wait_for_change(Platform& platform, StepMemory& memory);

  // A pass found a transition ahead: the next time the zone has nothing to
  // do (a clock set back gave it some for a while), it is said again.
  void found_transition_ahead() { waiting_said_ = false; }

  // Why the rule has nothing to do at `reading`: "zone "Asia/Tokyo" keeps
  // no daylight-saving time (its rule is "JST-9")".
  std::string nothing_to_do(const WallTime& reading) const;

 private:
  int watch(SystemClock& clock, ZoneSource& zones) const;
  // The reason of nothing_to_do, without the zone.
  std::string why_nothing(const WallTime& reading) const;
  // The log line that the zone has nothing to do, once: after a change of
  // its file (`changed`), with the transition it had aimed at, if any.
  void say_waiting(LogSink& log, const WallTime& reading, bool changed, const TransitionAt* aimed_at);

  RuleText text_;
  TransitionSchedule schedule_;
  std::string nothing_ahead_;  // the reading's, while its zone has no change after it (RuleReading)
  bool follows_zone_ = false;
  bool waiting_said_ = false;
};

}  // namespace scd
