// seasonal-clock-plan: shows what seasonal-clock-daemon will do with a rule,
// by running the daemon's own cycle code on a simulated clock.

#include <cstdio>

#include "plan/plan_json.hpp"
#include "plan/plan_options.hpp"
#include "plan/plan_run.hpp"
#include "plan/plan_text.hpp"
#include "platform/linux_platform.hpp"

namespace {
constexpr const char* PROGRAM = "seasonal-clock-plan";
constexpr int USAGE_STATUS = 1;
}  // namespace

int main(int argc, char** argv) {
  scd::PlanOptions options;
  try {
    options = scd::parse_plan_options(argc, argv);
  } catch (const scd::PlanUsageError& error) {
    std::fprintf(stderr, "%s: %s (see --help)\n", PROGRAM, error.message.c_str());
    return USAGE_STATUS;
  }
  if (options.help) {
    std::fputs(scd::PLAN_USAGE, stdout);
    return 0;
  }
  if (options.version) {
    std::printf("%s %s\n", PROGRAM, SCD_VERSION);
    return 0;
  }

  scd::LinuxPlatform host;
  const scd::Plan plan = scd::run_plan(options, host);
  const std::string output = options.json ? scd::plan_json(plan, options.count > 0) : scd::plan_text(plan);
  std::fwrite(output.data(), 1, output.size(), stdout);
  std::fflush(stdout);
  if (plan.end) {
    std::fprintf(stderr, "%s: %s\n", PROGRAM, plan.end->message());
    return plan.end->exit_status();
  }
  return 0;
}
