#include "simulated_machine.hpp"

#include <utility>

namespace scd {

int SimulatedMachine::watch_zone_file(const char* directory, std::string_view name) {
  const int failure = SimulatedPlatform::watch_zone_file(directory, name);
  if (failure == 0) zone_change_pending_ = false;
  return failure;
}

void SimulatedMachine::end_process() {
  close_process_files();
  zone_change_pending_ = false;
  effects_before_crash_.reset();
  calls_before_crash_.reset();
  crash_once_made_ = false;
  crash_now_ = false;
}

void SimulatedMachine::reboot(const std::string& boot_id, std::int64_t down_seconds) {
  boot_from_rtc(down_seconds);
  effects_before_crash_.reset();
  calls_before_crash_.reset();
  set_boot_id(boot_id);
}

void SimulatedMachine::set_clock_by_other_hand(const WallTime& to) {
  move_clock_to(to);
  set_by_other_hand_ = true;
}

void SimulatedMachine::replace_zone_file_now(const std::string& name, std::vector<unsigned char> bytes) {
  put_or_remove_zone_file(name, std::move(bytes));
  if (!watched_zone_file().empty() && name == watched_zone_file()) zone_change_pending_ = true;
}

void SimulatedMachine::before_call() {
  if (!calls_before_crash_) return;
  if (*calls_before_crash_ == 0) {
    calls_before_crash_.reset();
    throw SimulatedCrash{};
  }
  --*calls_before_crash_;
}

void SimulatedMachine::before_lasting_effect() {
  if (!effects_before_crash_) return;
  if (*effects_before_crash_ == 0) {
    effects_before_crash_.reset();
    if (!crash_once_made_) throw SimulatedCrash{};
    crash_once_made_ = false;
    crash_now_ = true;
    return;
  }
  --*effects_before_crash_;
}

void SimulatedMachine::after_lasting_effect() {
  if (!crash_now_) return;
  crash_now_ = false;
  throw SimulatedCrash{};
}

void SimulatedMachine::clock_moving(const WallTime& from, const WallTime& to) {
  if (world_ != nullptr) world_->clock_moving(from, to);
}

void SimulatedMachine::rtc_written() {
  if (world_ != nullptr) world_->rtc_written();
}

void SimulatedMachine::logged(std::string_view line) {
  if (world_ != nullptr) world_->logged(line);
}

void SimulatedMachine::pass_to_boot_clock(std::int64_t boot_nanoseconds) { pass_time(boot_nanoseconds - boot_clock()); }

bool SimulatedMachine::world_events_before(std::int64_t until) {
  if (world_ == nullptr) return false;
  for (;;) {
    const std::optional<std::int64_t> next = world_->next_event();
    if (!next || *next >= until) return false;
    pass_to_boot_clock(*next);
    set_by_other_hand_ = false;
    world_->event_due();  // which may set the clock or replace the zone file
    if (set_by_other_hand_ || zone_change_pending_) return true;
  }
}

// The world's events before the deadline, each at its moment; a watched
// zone file changed during an earlier pause ends the wait at once. True when
// the wait ended early; otherwise the clock reads the deadline (or, after a
// suspend, is past it). Without a world, the wait goes on as a test
// arranged it.
bool SimulatedMachine::wait_passed(const WallTime& deadline, WaitEnd& end) {
  if (world_ == nullptr) return false;
  while (clock() < deadline) {
    if (zone_change_pending_) {
      zone_change_pending_ = false;
      end = WaitEnd::zone_replaced;
      return true;
    }
    const std::int64_t until = boot_clock() + duration_of(deadline - clock()).count();
    if (!world_events_before(until)) {
      pass_to_boot_clock(until);  // unless an event (a suspend) passed it
      return false;
    }
    if (set_by_other_hand_) {
      end = WaitEnd::clock_set;
      return true;
    }
  }
  return false;
}

// A setting of the clock does not end a delay of the boot clock.
bool SimulatedMachine::delay_passed(std::int32_t milliseconds) {
  if (world_ == nullptr) return false;
  const std::int64_t until = boot_clock() + std::int64_t{milliseconds} * 1'000'000;
  while (world_events_before(until)) {
  }
  pass_to_boot_clock(until);
  return true;
}

}  // namespace scd
