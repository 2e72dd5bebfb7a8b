// seasonal-clock-plan: shows what seasonal-clock-daemon will do with a rule,
// by running the daemon's own cycle code on a simulated clock.

#include <cstdio>
#include <exception>

#include "plan/plan_json.hpp"
#include "plan/plan_options.hpp"
#include "plan/plan_run.hpp"
#include "plan/plan_text.hpp"
#include "platform/linux_platform.hpp"
#include "runtime/conditions.hpp"

namespace {
constexpr const char* program = "seasonal-clock-plan";
constexpr int usage_status = 1;
}  // namespace

namespace {
int plan_main(int argc, char** argv) {
  scd::PlanOptions options;
  try {
    options = scd::parse_plan_options(argc, argv);
  } catch (const scd::PlanUsageError& error) {
    std::fprintf(stderr, "%s: %s (see --help)\n", program, error.message.c_str());
    return usage_status;
  }
  if (options.help) {
    std::fputs(scd::plan_usage, stdout);
    return 0;
  }
  if (options.version) {
    std::printf("%s %s\n", program, SCD_VERSION);
    return 0;
  }

  scd::LinuxPlatform host;
  const scd::Plan plan = scd::run_plan(options, host);
  const std::string output = options.json ? scd::plan_json(plan, options.count > 0) : scd::plan_text(plan);
  std::fwrite(output.data(), 1, output.size(), stdout);
  std::fflush(stdout);
  if (plan.end) {
    std::fprintf(stderr, "%s: %s\n", program, plan.end->message());
    return plan.end->exit_status();
  }
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  try {
    return plan_main(argc, argv);
  } catch (const std::exception& failure) {
    scd::end_program(program, failure);
  }
}
