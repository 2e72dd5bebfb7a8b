#pragma once
// Lives for the real daemon on a real kernel (tests/vm/guest/lives.sh),
// drawn on the host from a seed: each a rule drawn by the simulator's own
// generator (drawn_rule.hpp), a few of its transitions found by the judge's
// clock (judge_clock.hpp), and between them faults drawn for the machine to
// live. The plan is lines of commands for the machine's driver; the judge
// (judge_vm_life.hpp) draws the same plan again to read the machine's
// account of it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "drawn_rule.hpp"
#include "simulated_zones.hpp"

namespace scd::simulate {

enum class VmFault : std::uint8_t {
  none,
  crash_in_pause,    // kill -9 in the day's pause after a step (then started again)
  crash_across,      // kill -9 before an instant, started again after it
  crash_at_instant,  // kill -9 within a moment of an instant, started again at once
  restart_before,    // kill -9 before an instant, started again at once
  clock_set,         // another hand moves the clock while the daemon waits
  second_daemon,     // a second daemon started while one runs
  disk_full,         // the state file system full across an instant
  read_only,         // the state file system read-only across an instant
  rtc_denied,        // the RTC's device closed to the daemon's user at its start
  zone_replaced,     // the followed zone's file replaced by a rename while the daemon waits
  reboot,            // the machine reboots in the pause after a step: the clock from the RTC
  count,
};
const char* vm_fault_name(VmFault fault);
constexpr std::size_t vm_fault_kinds = static_cast<std::size_t>(VmFault::count);

// One command of the driver, with what the judge needs of it.
struct PlanStep {
  std::string command;   // "truth 946684800", "start", "wait 3000", "check", "reboot 946684805", ...
  std::int64_t utc = 0;  // truth: the UTC second whose local time the clock is set to
  std::string zone;      // zone: the zone renamed over the followed one
};

struct PlannedLife {
  int number = 0;
  DrawnRule rule;
  bool catch_up = false;
  std::vector<PlanStep> steps;
  std::array<std::uint64_t, vm_fault_kinds> faults{};
};

struct VmPlan {
  std::uint64_t seed = 0;
  std::vector<PlannedLife> lives;
};

// `lives` lives of `transitions` transitions each, from `seed`. With
// `every_kind`, the faults come first each kind in turn (a zone
// replaced only where a zone is followed), then drawn.
VmPlan draw_vm_plan(std::uint64_t seed, int lives, int transitions, bool every_kind, const SimulatedZones& zones);
// The driver's lines: "life N CATCH_UP ZONE RULE", then "N INDEX COMMAND"
// for each step, and "done" at the end.
std::string plan_text(const VmPlan& plan);

}  // namespace scd::simulate
