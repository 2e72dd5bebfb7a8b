#include "simulated_machine.hpp"

#include <algorithm>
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

void SimulatedMachine::set_clock_by_other_hand_at(const WallTime& at, const WallTime& to) {
  arranged_.push_back({at, to, {}, {}});
}

void SimulatedMachine::replace_zone_file_at(const WallTime& at, const std::string& name,
                                            std::vector<unsigned char> bytes) {
  arranged_.push_back({at, std::nullopt, name, std::move(bytes)});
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

std::vector<SimulatedMachine::ArrangedEvent>::iterator SimulatedMachine::first_arranged() {
  return std::min_element(arranged_.begin(), arranged_.end(),
                          [](const ArrangedEvent& a, const ArrangedEvent& b) { return a.at < b.at; });
}

void SimulatedMachine::make_arranged(std::vector<ArrangedEvent>::iterator event) {
  ArrangedEvent made = std::move(*event);
  arranged_.erase(event);
  if (made.clock_to) {
    set_clock_by_other_hand(*made.clock_to);
  } else {
    replace_zone_file_now(made.zone_name, std::move(made.zone_bytes));
  }
}

// An arranged event's moment on the boot clock is taken afresh each time,
// so that it follows the settings of the clock made before it.
bool SimulatedMachine::events_before(std::int64_t until) {
  for (;;) {
    const std::optional<std::int64_t> world_next = world_ != nullptr ? world_->next_event() : std::nullopt;
    const auto arranged = first_arranged();
    std::optional<std::int64_t> arranged_next;
    if (arranged != arranged_.end()) arranged_next = boot_clock() + duration_of(arranged->at - clock()).count();
    const bool arranged_first = arranged_next && (!world_next || *arranged_next < *world_next);
    const std::optional<std::int64_t> next = arranged_first ? arranged_next : world_next;
    if (!next || *next >= until) return false;
    pass_to_boot_clock(*next);
    set_by_other_hand_ = false;
    if (arranged_first) {
      make_arranged(arranged);
    } else {
      world_->event_due();  // which may set the clock or replace the zone file
    }
    if (set_by_other_hand_ || zone_change_pending_) return true;
  }
}

// The events before the deadline, each at its moment; a watched zone file
// changed during an earlier pause ends the wait at once. Unless the wait
// ended early, the clock reads the deadline (or, after a suspend, is past
// it).
WaitEnd SimulatedMachine::pass_wait(const WallTime& deadline) {
  while (clock() < deadline) {
    if (zone_change_pending_) {
      zone_change_pending_ = false;
      return WaitEnd::zone_replaced;
    }
    const std::int64_t until = boot_clock() + duration_of(deadline - clock()).count();
    if (!events_before(until)) {
      pass_to_boot_clock(until);  // unless an event (a suspend) passed it
      return WaitEnd::reached;
    }
    if (set_by_other_hand_) return WaitEnd::clock_set;
  }
  return WaitEnd::reached;
}

// A setting of the clock does not end a delay of the boot clock.
void SimulatedMachine::pass_delay(std::int64_t nanoseconds) {
  const std::int64_t until = boot_clock() + nanoseconds;
  while (events_before(until)) {
  }
  pass_to_boot_clock(until);
}

}  // namespace scd
