// seasonal-clock-plan: shows what seasonal-clock-daemon will do with a rule,
// by running the daemon's own cycle code on a simulated clock.

#include <cstdio>
#include <exception>
#include <string>

#include "base/program_end.hpp"
#include "plan/installed_plan.hpp"
#include "plan/plan_json.hpp"
#include "plan/plan_options.hpp"
#include "plan/plan_run.hpp"
#include "plan/plan_text.hpp"
#include "platform/linux/last_line.hpp"
#include "platform/linux/linux_installed_files.hpp"
#include "platform/linux/linux_platform.hpp"
#include "platform/linux/standard_output.hpp"

namespace {
constexpr const char* program = "seasonal-clock-plan";
constexpr int usage_status = 1;

// Ends in one of three ways: usage_status for a bad command line, whatever finish_standard_output
// returns for help or version, or the outcome of a plan. No platform object exists until the first
// two are past, so --help needs neither a rule nor a clock.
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
    return scd::finish_standard_output(program);
  }
  if (options.version) {
    std::printf("%s %s\n", program, SCD_VERSION);
    return scd::finish_standard_output(program);
  }

  scd::LinuxPlatform host;
  scd::OutputStream out(stdout);
  scd::PlanJson json(out, options);
  scd::PlanText text(out);
  // How the plan ended, for the status, and its notes, for standard error.
  scd::PlanKeeper keeper(options.json ? static_cast<scd::PlanSink*>(&json) : &text, false);
  if (options.installed) {
    // Declared in this branch because only --installed looks at the installed daemon's files.
    scd::LinuxInstalledFiles files;
    scd::run_installed_plan(options, host, files, keeper);
  } else {
    scd::run_plan(options, host, keeper);
  }
  // Flushed by hand because the stream's destructor drops flush's result. A failed write returns
  // before the notes and the plan's own end, so it decides the exit status.
  if (!out.flush()) return scd::report_write_error(program, out.error());
  for (const std::string& note : keeper.plan().notes) std::fprintf(stderr, "%s: note: %s\n", program, note.c_str());
  // Comes last so that a plan the daemon would cut short still has its output and notes shown
  // before the status.
  if (keeper.plan().end) return scd::report_program_end(program, *keeper.plan().end);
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
