#pragma once
// Runs the daemon's own entry and cycle code on a simulated clock and hands
// each pass to a sink as it is made, so that the output streams:
//
//   rule_read    the rule, once it is read and checked
//   note         after it, what a person should know of the plan ("the range
//                is empty: ..." when the bounds leave no transition to show)
//   pass_made    each pass shown, in order
//   plan_ended   last: how the daemon would end, or nothing when the passes
//                asked for all ran

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/program_end.hpp"
#include "daemon/daemon_cycle.hpp"
#include "plan/installed_view.hpp"
#include "plan/plan_options.hpp"
#include "platform/simulated/simulated_platform.hpp"
#include "tzrule/rule_reading.hpp"

namespace scd {

// The rule as the plan shows it: its reading with the text it was read from,
// where that came from, and a note. For TZ=CET-1CEST,M3.5.0,M10.5.0/3 and no
// rule words: the rule, form posix_tz, names "CET" and "CEST"
// (rule_reading.hpp), text "CET-1CEST,M3.5.0,M10.5.0/3", from_tz.
struct ShownRule : RuleReading {
  std::string text;      // the rule text read, the parameter's or TZ's; empty when the defaults stand
  bool from_tz = false;  // the text is TZ's
  std::string source;  // where the text came from, when not the parameter or the shell's TZ ("TZ of the rule file ...")
  std::string note;    // what the reader should know of the text's reading (zone_file_note); empty when nothing
};

// A native text that is also the name of a zone's file reads as the native
// form, as it always has; where the file changes the clock on other dates,
// the plan says so and names the text that follows the file:
//
//   EST5EDT   "EST5EDT is read as the native form (April to October); the zone
//              file EST5EDT changes the clock March to November: write :EST5EDT
//              to follow it"
//
// Only the plan tool looks: the daemon reads the text as it always has. The
// note for `read` from `text`, or empty; the zone's file is read once.
// `reading` is the clock the cycle starts at, as for the zone's own reading.
std::string zone_file_note(const RuleReading& read, std::string_view text, ZoneSource& zones, const WallTime& reading);

// A pass as the plan shows it: one that made its step. (Nobody else sets
// the tool's simulated clock, nor changes its zone's file, so no sleep of
// the tool's own is cut short.)
struct PlannedPass {
  PassOutcome outcome;
  std::vector<std::int64_t> sleep_ms;           // the wait for the instant: one
  SimulatedPlatform::ClockSetting clock_shift;  // the clock just before and just after the step
  std::int32_t pause_ms = 0;                    // the pause after the step
};

class PlanSink {
 public:
  virtual ~PlanSink() = default;
  virtual void rule_read(const ShownRule& shown) = 0;
  // --installed: after the rule (or, when it cannot be read, before the end).
  virtual void installed(const InstalledView& /*view*/) {}
  virtual void note(const std::string& /*text*/) {}
  virtual void pass_made(const PlannedPass& pass) = 0;
  virtual void plan_ended(const ProgramEnd* end) = 0;  // nullptr: no end
};

// Which passes to run and show. The cycle starts at `start`; a pass is shown
// when its transition's instant is at or after `shown_from`; the plan stops
// at the first pass whose instant is at or after `before`, or once `count`
// passes are shown.
struct PlanBounds {
  WallTime start;
  long count = 4;                          // 0 .. any
  std::optional<std::int64_t> shown_from;  // seconds of the local clock
  std::optional<std::int64_t> before;      // seconds of the local clock
};

// The bounds the options give; the clock is read when a time needs it.
PlanBounds plan_bounds(const PlanOptions& options, SystemClock& host_clock);

// The rule as the plan shows it, read at `start`.
ShownRule shown_rule(const RuleAtEntry& entry, ZoneSource& zones, const WallTime& start);

// `host` gives TZ, the zone files, and the clock when a time needs it.
void run_plan(const PlanOptions& options, Platform& host, PlanSink& sink);

// The passes of the cycle on `simulated` that made their step, within the
// bounds (whose start `simulated` stands at), and how many were shown; -1
// once a zone has no transition ahead, which a note says (the daemon then
// waits for the zone's file). A pass whose sleep was cut short shows
// nothing: the next starts afresh. Raised ProgramEnds travel on to the
// caller.
long plan_passes(PlanSink& sink, const TransitionSchedule& schedule, SimulatedPlatform& simulated,
                 const PlanBounds& bounds);
// The same, from what `memory` knows of the steps made.
long plan_passes(PlanSink& sink, const TransitionSchedule& schedule, SimulatedPlatform& simulated,
                 const PlanBounds& bounds, StepMemory& memory);

// What is kept of a plan as it runs: how it ended and its notes (the
// program's exit status and standard error), and with `keep_all` the rule
// and the passes too (a test's or the fuzz target's whole plan).
struct Plan {
  std::optional<ShownRule> rule;           // absent when reading ended the program, or not kept
  std::optional<InstalledView> installed;  // --installed, when kept
  std::vector<std::string> notes;
  std::vector<PlannedPass> passes;
  std::optional<ProgramEnd> end;  // how the daemon would have ended, if it would
};

// Hands each call on to `output` (when there is one) and keeps the plan.
class PlanKeeper final : public PlanSink {
 public:
  PlanKeeper(PlanSink* output, bool keep_all) : output_(output), keep_all_(keep_all) {}

  void rule_read(const ShownRule& shown) override;
  void installed(const InstalledView& view) override;
  void note(const std::string& text) override;
  void pass_made(const PlannedPass& pass) override;
  void plan_ended(const ProgramEnd* end) override;

  const Plan& plan() const { return plan_; }

 private:
  PlanSink* output_;
  bool keep_all_;
  Plan plan_;
};

}  // namespace scd
