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
    read_rule_at_entry(*parameter, *copy, rule, host);
    plan.rule = rule;

    SimulatedPlatform simulated(start_time(options, host));
    for (long i = 0; i < options.count; ++i) {
      simulated.clear_records();
      PlannedPass pass;
      pass.outcome = run_daemon_pass(rule, simulated);
      std::vector<std::int32_t> delays = simulated.delays();
      pass.pause_ms = delays.back();
      delays.pop_back();
      if (pass.outcome.shifted) {
        pass.sleep_ms = std::move(delays);
        pass.clock_shift = simulated.settings().front();
      }
      plan.passes.push_back(std::move(pass));
    }
  } catch (const ProgramEnd& end) {
    plan.end = end;
  }
  return plan;
}

}  // namespace scd
