#pragma once
// Runs the daemon's own entry and cycle code on a simulated clock and keeps
// what each pass did.

#include <optional>
#include <vector>

#include "daemon/daemon_cycle.hpp"
#include "plan/plan_options.hpp"
#include "platform/simulated_platform.hpp"
#include "runtime/conditions.hpp"

namespace scd {

struct PlannedPass {
  PassOutcome outcome;
  std::vector<std::int32_t> sleep_ms;                         // each delay of the long sleep
  std::optional<SimulatedPlatform::ClockSetting> clock_shift;  // absent when the pass made no shift
  std::optional<WallTime> clock_after_setting;  // when someone else set the clock during the sleep
  std::int32_t pause_ms = 0;                     // 0 when the pass started afresh
};

struct Plan {
  std::optional<TimeZoneRule> rule;  // absent when reading ended the program
  std::vector<PlannedPass> passes;
  std::optional<ProgramEnd> end;  // how the daemon would have ended, if it would
};

// `host` gives TZ, and the clock when no --from is given.
Plan run_plan(const PlanOptions& options, Platform& host);

// The passes of the cycle on `simulated`, added to the plan; raised
// conditions travel on to the caller.
void plan_passes(Plan& plan, const TimeZoneRule& rule, SimulatedPlatform& simulated, long count);

}  // namespace scd
