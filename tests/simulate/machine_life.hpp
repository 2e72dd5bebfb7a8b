#pragma once
// One machine's life, drawn from a seed and lived by the daemon's own code
// (its start, the cycle, the step record, the RTC, the zone's file
// followed) on the simulated platform, with faults injected at moments the
// seed chooses, and judged at every checkpoint by the independent clock
// (judge_clock.hpp). The same seed gives the same life, to the nanosecond.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "simulated_zones.hpp"

namespace scd::simulate {

enum class Fault : std::uint8_t {
  crash,              // the process killed at a moment (kill -9): image lost, state directory and RTC kept
  crash_at_effect,    // killed just before its k-th lasting effect from a moment on
  restart,            // stopped and started again at once
  reboot,             // the machine restarts: the clock from the RTC, a new boot's id
  power_loss,         // the power lost during a record write or step: the old or the new record
  record_disk_full,   // the record's writes fail (ENOSPC) for a while
  record_read_only,   // the record's file system read-only (EROFS) for a while
  rtc_write_fails,    // the RTC's writes fail (EIO) for a while
  suspend,            // the machine sleeps across an instant
  clock_set_right,    // another hand sets the clock right
  clock_set_seconds,  // another hand sets it wrong by seconds, forward or back
  clock_set_hours,    // ... by hours
  clock_set_months,   // ... by months
  zone_replaced,      // the followed zone's file replaced by another zone's
  zone_removed,       // ... removed, and put back later
  second_daemon,      // a second daemon started beside the running one
  crash_at_call,      // killed just before its k-th call of the platform (any: a reading, a log line) from a moment on
  clock_call_fails,   // the next reading, setting or wait of the clock fails (EIO, EINVAL): the daemon ends, restarted
  record_torn,        // the record's file torn or garbage (a disk that kept part of a write)
  rule_file_changed,  // the rule file (SCD_RULE_FILE) holds another TZ: the daemon reads it at its next start
  count,
};
const char* fault_name(Fault fault);
constexpr std::size_t fault_kinds = static_cast<std::size_t>(Fault::count);

// Why the judge lets the clock differ from the truth at a checkpoint: the
// first reason given since the last truth, or no daemon running.
enum class Allowance : std::uint8_t {
  clock_set_wrong,        // another hand set the clock wrong
  reported_missed,        // the daemon reported: a missed transition
  reported_cut_short,     // ... a step cut short by a reboot
  reported_not_made,      // ... a step not made
  reported_unwritten,     // ... a record it could not write
  reported_rtc,           // ... an RTC not written
  reported_set_aside,     // ... a record set aside
  reported_other_rule,    // ... a record of another rule
  no_daemon,              // no daemon runs: the next start must put it right or say why
  zone_offset_differs,    // the replaced zone's offset differs now
  zone_near_transition,   // the zone replaced within a day of a transition
  record_stale,           // the record no longer tells what the clock holds
  record_ahead,           // a step made on a wrong clock left the record ahead of the clock at a start
  passed_without_record,  // a transition passed with no record to tell it
  zone_unfollowed,        // the zone's file replaced while the daemon could not watch it (it said so at start),
                          // or the rule file changed: the running daemon serves the rule before
  count,
};
const char* allowance_name(Allowance allowance);
constexpr std::size_t allowance_kinds = static_cast<std::size_t>(Allowance::count);

struct LifeOutcome {
  std::uint64_t seed = 0;
  double years = 0;
  std::string rule;  // the rule text, with its form
  bool catch_up = false;
  std::array<std::uint64_t, fault_kinds> faults{};
  std::uint64_t checkpoints = 0;                 // judged right
  std::uint64_t checkpoints_on_wrong_clock = 0;  // of those, on a clock another hand set wrong, by just that
  // ... on the difference the daemon left after a fault, kept as the clock's
  // until another hand sets it right, by just that
  std::uint64_t checkpoints_on_kept_difference = 0;
  std::uint64_t checkpoints_excused = 0;  // within a difference the daemon reported or the judge allows
  std::array<std::uint64_t, allowance_kinds> excused_by_kind{};
  std::int64_t seconds_unseen = 0;  // the machine off or asleep: no checkpoint then
  std::uint64_t steps = 0;
  std::uint64_t starts = 0;
  bool wrong = false;
  double years_before_wrong = 0;    // of this life, up to the wrong checkpoint
  std::string wrong_checkpoint;     // what was wrong, when
  std::vector<std::string> events;  // the last events before it (all of them when tracing)
};

struct LifeOptions {
  bool trace = false;  // print every event as it comes, the daemon's log lines too
  // The lives as the simulator drew them before the start's crashes, the
  // platform's failures and the varied set-ups: a seed found then replays
  // its life.
  bool classic = false;
  // The lives as drawn before /etc/localtime and the rule file were drawn
  // (a seed found then replays its life).
  bool before_machine_files = false;
};
LifeOutcome simulate_life(std::uint64_t seed, const SimulatedZones& zones, const LifeOptions& options);

}  // namespace scd::simulate
