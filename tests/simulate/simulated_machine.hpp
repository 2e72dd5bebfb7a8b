#pragma once
// The simulated platform with what happens around the process, for the
// tests and the simulator of machine lives: the process crashes before a
// chosen call or at a chosen lasting effect, it ends, the machine reboots,
// and events come during its waits and delays (someone else setting the
// clock, a zone file replaced, a suspend): the ones a test arranges at
// moments of the clock, and a World's, which drives the machine from outside.
// Both are one timeline: each event comes at its moment, and one that sets
// the clock or changes the watched zone file ends a wait.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/simulated/simulated_platform.hpp"

namespace scd {

// Thrown where a test has the process crash (crash_after_effects), or a
// world's event ends the process.
struct SimulatedCrash {};

class SimulatedMachine final : public SimulatedPlatform {
 public:
  // What drives the machine around the process, in a simulation of whole
  // lives: its events come at moments of the boot clock, during the waits
  // and delays that pass the time, and it sees each setting of the clock,
  // each write of the RTC and each log line as it happens.
  class World {
   public:
    virtual ~World() = default;
    // The boot clock's nanoseconds at its next event, when it has one.
    virtual std::optional<std::int64_t> next_event() = 0;
    // The boot clock reads that moment: the world acts on the machine
    // (set_clock_by_other_hand, replace_zone_file_now, pass_time, ...) or
    // throws SimulatedCrash to end the process.
    virtual void event_due() = 0;
    virtual void clock_moving(const WallTime& from, const WallTime& to) = 0;
    virtual void rtc_written() = 0;
    virtual void logged(std::string_view line) = 0;
  };

  explicit SimulatedMachine(WallTime start = {}) : SimulatedPlatform(start) {}
  // The machine around a simulated platform set up already (a test's
  // machine(), say), so that `SimulatedMachine platform = machine(...)`.
  // NOLINTNEXTLINE(google-explicit-constructor)
  SimulatedMachine(const SimulatedPlatform& platform) : SimulatedPlatform(platform) {}

  int watch_zone_file(const char* directory, std::string_view name) override;

  // The process crashes (SimulatedCrash is thrown) just before the
  // (count + 1)-th lasting effect from now: a replacement of a state file,
  // a setting or step of the clock, a write of the RTC.
  void crash_after_effects(int count) { effects_before_crash_ = count; }
  // The process crashes just after the (count + 1)-th lasting effect from
  // now, as a power loss once the effect is durable.
  void crash_after_effect_made(int count) {
    effects_before_crash_ = count;
    crash_once_made_ = true;
  }
  // The process crashes just before its (count + 1)-th call of the platform
  // from now, any call (a reading, a log line), as if killed right after the
  // count-th.
  void crash_before_call(int count) { calls_before_crash_ = count; }
  // The process is gone (killed, or ended): its lock of the state
  // directory, its watch of a zone file and any crash planned for it go too.
  void end_process();
  // The machine goes down for `down_seconds` and boots again as `boot_id`:
  // the clock is set from the RTC, the state directory is no longer open.
  void reboot(const std::string& boot_id, std::int64_t down_seconds = 0);
  // A world drives the machine: its events and what it sees (World above).
  void drive_with(World* world) { world_ = world; }
  // The boot clock, counting on from 0 at each boot, in nanoseconds.
  using SimulatedPlatform::boot_clock;
  // Time passes while no wait or delay does it: the machine runs or is
  // suspended without the process waiting (the clock counts on).
  using SimulatedPlatform::pass_time;
  // Someone else sets the clock now: a wait for the clock in progress ends
  // with WaitEnd::clock_set.
  void set_clock_by_other_hand(const WallTime& to);
  // Someone else sets the clock to `to` when it reads `at`, during a later
  // wait or delay (each call adds one setting).
  void set_clock_by_other_hand_at(const WallTime& at, const WallTime& to);
  // Someone else sets the RTC from the clock (hwclock --systohc).
  using SimulatedPlatform::set_rtc_from_clock;
  // The zone file `name` is replaced by `bytes` now (removed, when empty):
  // a watch of it ends the next wait for the clock.
  void replace_zone_file_now(const std::string& name, std::vector<unsigned char> bytes);
  // The same when the clock reads `at`, during a later wait or delay: a
  // watch of it ends that wait, or the next one after a delay (each call
  // adds one replacement).
  void replace_zone_file_at(const WallTime& at, const std::string& name, std::vector<unsigned char> bytes);

 private:
  void before_call() override;
  void before_lasting_effect() override;
  void after_lasting_effect() override;
  void clock_moving(const WallTime& from, const WallTime& to) override;
  void rtc_written() override;
  void logged(std::string_view line) override;
  WaitEnd pass_wait(const WallTime& deadline) override;
  void pass_delay(std::int64_t nanoseconds) override;
  // An event a test arranged: a setting of the clock, or else a
  // replacement of a zone file, when the clock reads `at`.
  struct ArrangedEvent {
    WallTime at;
    std::optional<WallTime> clock_to;
    std::string zone_name;
    std::vector<unsigned char> zone_bytes;
  };
  // The events due before the boot clock reads `until`, the arranged ones
  // and the world's, each at its moment; true when one of them set the
  // clock or changed the watched zone file, which ends a wait.
  bool events_before(std::int64_t until);
  // The arranged event that comes first, or arranged_.end().
  std::vector<ArrangedEvent>::iterator first_arranged();
  void make_arranged(std::vector<ArrangedEvent>::iterator event);
  void pass_to_boot_clock(std::int64_t boot_nanoseconds);

  std::optional<int> effects_before_crash_;
  std::optional<int> calls_before_crash_;
  bool crash_once_made_ = false;  // the crash comes just after the effect, not before it
  bool crash_now_ = false;
  World* world_ = nullptr;
  std::vector<ArrangedEvent> arranged_;
  bool set_by_other_hand_ = false;
  bool zone_change_pending_ = false;  // a watched zone file changed since the last wait
};

}  // namespace scd
