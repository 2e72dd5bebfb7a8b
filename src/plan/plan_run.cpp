#include "plan/plan_run.hpp"

#include <memory>

#include "daemon/rule_at_entry.hpp"
#include "runtime/clock.hpp"

namespace scd {

namespace {
WallTime start_time(const PlanOptions& options, Platform& host) {
  return options.from ? *options.from : read_clock(host);
}
}  // namespace

Plan run_plan(const PlanOptions& options, Platform& host) {
  Plan plan;
  try {
    // The parameter and copy are large; keep them off the stack.
    auto parameter = std::make_unique<ParameterText>();
    auto copy = std::make_unique<TrimmedCopy>();
    join_arguments(*parameter, static_cast<int>(options.rule_words.size()), options.rule_words.data(), 0);
    TimeZoneRule rule;
    const WallTime start = start_time(options, host);
    read_rule_at_entry(*parameter, *copy, rule, host, start);
    plan.rule = rule;

    SimulatedPlatform simulated(start);
    plan_passes(plan, rule, simulated, options.count);
  } catch (const ProgramEnd& end) {
    plan.end = end;
  }
  return plan;
}

void plan_passes(Plan& plan, const TimeZoneRule& rule, SimulatedPlatform& simulated, long count) {
  StepMemory memory;
  for (long i = 0; i < count; ++i) {
    simulated.clear_records();
    PlannedPass pass;
    pass.outcome = run_daemon_pass(rule, simulated, memory);
    std::vector<std::int32_t> delays = simulated.delays();
    if (!pass.outcome.restarted) {
      pass.pause_ms = delays.back();
      delays.pop_back();
    }
    if (pass.outcome.shifted || pass.outcome.restarted) pass.sleep_ms = std::move(delays);
    if (pass.outcome.shifted) pass.clock_shift = simulated.settings().front();
    if (pass.outcome.restarted) pass.clock_after_setting = simulated.clock();
    plan.passes.push_back(std::move(pass));
  }
}

}  // namespace scd
