#pragma once
// seasonal-clock-plan --installed: what the installed daemon will do. The
// daemon's own start runs on a simulated copy of this machine: the clock
// and its offset from the boot clock, the boot's id and /etc/localtime as
// they are here; the environment the unit and the init script give it from
// the rule file (rule_file.hpp: TZ, SCD_CATCH_UP, SCD_CLOCK_KEEPS_LOCAL_TIME,
// with SCD_RULE_FILE and STATE_DIRECTORY as they set them); and a copy of
// its step record, read without its lock and never written. So the start
// settles a step under way, reports missed transitions or catches them up,
// or refuses a clock that keeps UTC, exactly as the daemon would; what it
// logs is shown, and the passes after it are the plan.
//
//   rule_read    the rule of the rule file
//   installed    the files, the record as it is, the daemon's lock, the start's lines
//   pass_made    each pass from the start on, the first the next step
//   plan_ended   how the daemon would end at start (no rule, a clock that
//                keeps UTC), or nothing
//
// A record the user cannot read is said to be so (the start then runs
// without one).

#include "plan/plan_options.hpp"
#include "plan/plan_run.hpp"
#include "platform/installed_files.hpp"
#include "platform/platform.hpp"

namespace scd {

void run_installed_plan(const PlanOptions& options, Platform& host, InstalledFiles& files, PlanSink& sink);

}  // namespace scd
