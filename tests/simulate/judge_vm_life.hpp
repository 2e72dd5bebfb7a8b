#pragma once
// The judge of the real-kernel lives: reads the machine's account of each
// planned life (vm_life_plan.hpp) from its console lines
//
//   SCD-LIFE LIFE INDEX COMMAND real=NS mono=NS [status=S]
//
// (the guest's CLOCK_REALTIME and CLOCK_MONOTONIC at that step) and judges
// every checkpoint by the simulator's clock (judge_clock.hpp): true time
// runs on the monotonic clock from the last truth (the clock set to the
// local time of a known UTC second), and across a reboot on the host's
// clock.

#include <array>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "vm_life_plan.hpp"

namespace scd::simulate {

// Why a checkpoint may differ from the truth, each bounded by its fault.
enum class VmAllowance : std::uint8_t {
  clock_set_wrong,   // another hand moved the clock by d: d, or d and one shift across the instant
  no_daemon,         // no daemon ran at an instant, no catch-up asked for: that transition's shift behind
  crashed_at_step,   // killed within a moment of an instant: the step made or missed, never twice
  record_unwritten,  // the step's record unwritable; a catch-up at the next start may make it again
  rtc_second,        // after a reboot: the clock from the RTC, which counts whole seconds (within 1.5 s)
  no_record,         // no record of a last step to catch up from: that missed transition's shift behind
  started_across,    // an instant between a start and the machine's next line: read passed at the start
  count,
};
const char* vm_allowance_name(VmAllowance allowance);
constexpr std::size_t vm_allowance_kinds = static_cast<std::size_t>(VmAllowance::count);

struct VmVerdicts {
  int lives_planned = 0;
  int lives_lived = 0;  // whose account ended
  std::uint64_t right = 0;
  std::uint64_t unreached = 0;  // a checkpoint the machine came to too late to take
  std::array<std::uint64_t, vm_allowance_kinds> allowed{};
  std::uint64_t wrong = 0;
  std::array<std::uint64_t, vm_fault_kinds> faults{};
  std::vector<std::string> wrongs;  // what was wrong, where
};

// A reading is right within this of the truth: the machine's steps are the
// kernel's exact shift, its settings to the nanosecond; what is left is the
// time between a reading and the next.
constexpr std::int64_t vm_tolerance_ns = 250'000'000;

// `host_times`: the host's clock (nanoseconds) as each line of a reboot and
// of the boot after it came, "NS LINE", which carries true time across it.
VmVerdicts judge_vm_lives(const VmPlan& plan, std::istream& console, std::istream& host_times);

}  // namespace scd::simulate
