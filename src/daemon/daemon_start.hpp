#pragma once
// What the daemon does once its rule is read and before its first pass, all
// of it confined (the daemon's main confines it before it reads any input):
//
//   0. ends with status 2 when /etc/localtime says the clock keeps UTC
//      (local_clock_guard.hpp);
//   1. ends with status 11 when it may not set the clock (not months later);
//   2. opens the battery-backed clock, when the machine has one;
//   3. reads its step record from the state directory, which the daemon
//      claimed before it was confined (claim_state_directory, step_memory.hpp);
//   4. settles a step the record shows under way (step_under_way.hpp);
//   5. reports a transition missed while it was not running (the record, of
//      this rule, shows the clock on the other side of it) and, with
//      SCD_CATCH_UP=1 in the environment, makes it once, recorded first;
//   6. logs the next transition, with `note` when it is not empty (a native
//      text that writes no dates: items_left_out.hpp), or that the zone has
//      none ahead (the cycle then waits for its file to change).
//
// `reading`, when given, receives the clock as the start read it for that
// line: the cycle's first pass aims from it (run_daemon_cycle).

#include <string>

#include "platform/platform.hpp"
#include "step/step_memory.hpp"
#include "tzrule/transition_schedule.hpp"

namespace scd {

StepMemory start_daemon(const TransitionSchedule& rule, Platform& platform, const std::string& note = {},
                        WallTime* reading = nullptr);

}  // namespace scd
