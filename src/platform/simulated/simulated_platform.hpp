#pragma once
// A virtual clock for tests and for seasonal-clock-plan. Waits and delays
// advance the clock at once; every wait, delay and setting of the clock, and
// every write of the battery-backed clock, is recorded. A test can inject a
// failure of each service and a state directory held by another process;
// the state files are kept in memory. What happens around the process (its
// crashes, reboots, events during its waits and delays) the tests add by the
// hooks below (tests/simulate/simulated_machine.hpp), so that the plan tool
// carries none of it.
//
// The clock's offset from the boot clock moves with its settings and steps,
// not with waits and delays. The RTC, in step with the clock at first, keeps
// the time it was last set to, counting on; a reboot sets the clock from it.

#include <cerrno>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.hpp"

namespace scd {

class SimulatedPlatform : public Platform {
 public:
  struct ClockSetting {
    WallTime before;  // the virtual clock when it was set
    WallTime after;   // the value it was set to
  };

  explicit SimulatedPlatform(WallTime start = {})
      : clock_(start), offset_{start.seconds, start.nanoseconds}, rtc_offset_(offset_) {}

  const char* environment_value(const char* name) override;
  int read_clock(WallTime& now) override;
  int set_clock(const WallTime& time) override;
  int step_clock(std::int64_t nanoseconds) override;
  int check_clock_settable() override {
    before_call();
    return settable_errno_;
  }
  int read_clock_offset(ClockOffset& offset) override;
  int delay_milliseconds(std::int32_t milliseconds) override;
  int wait_for_clock(const WallTime& deadline, WaitEnd& end) override;
  int watch_zone_file(const char* directory, std::string_view name) override;
  int open_rtc() override {
    before_call();
    return rtc_open_errno_;
  }
  int write_rtc_at(std::int64_t second, const RtcTime& time) override;
  int open_state_directory(const char* path, StateDirectoryFound& found) override;
  int read_state_file(const char* name, std::string& content) override;
  int replace_state_file(const char* name, std::string_view content) override;
  int set_aside_state_file(const char* name, const char* new_name) override;
  int boot_id(std::string& id) override;
  void log_line(std::string_view line) override {
    before_call();
    logged(line);
    log_.emplace_back(line);
  }
  void notify_service_manager(std::string_view state) override {
    before_call();
    notifications_.emplace_back(state);
  }
  bool reports_wanted() override { return reports_wanted_; }
  ZoneFile zoneinfo_file(const char* directory, std::string_view name) override;
  LocalTimeFile local_time_file() override {
    before_call();
    return local_time_;
  }

  // Test controls.
  // Log lines and states are not kept (and so not written), as in the plan tool.
  void discard_reports() { reports_wanted_ = false; }
  void set_environment(const std::string& name, const std::string& value) { environment_[name] = value; }
  void fail_reads_with(int system_errno) { read_errno_ = system_errno; }
  void fail_sets_with(int system_errno) { set_errno_ = system_errno; }
  // A kernel that cannot step the clock in one call (EOPNOTSUPP): the
  // caller then reads and sets. The settings are recorded alike.
  void fail_steps_with(int system_errno) { step_errno_ = system_errno; }
  void fail_settable_check_with(int system_errno) { settable_errno_ = system_errno; }
  void fail_delays_with(int system_errno) { delay_errno_ = system_errno; }
  // The machine has no RTC unless a test gives it one.
  void attach_rtc() { rtc_open_errno_ = 0; }
  void fail_rtc_open_with(int system_errno) { rtc_open_errno_ = system_errno; }
  void fail_rtc_writes_with(int system_errno) { rtc_write_errno_ = system_errno; }
  void fail_state_directory_with(int system_errno) { state_directory_errno_ = system_errno; }
  // What the state directory is found to be; by default the daemon's own
  // (uid 101, mode 0700).
  void find_state_directory(const StateDirectoryFound& found) { state_directory_found_ = found; }
  void fail_state_writes_with(int system_errno) { state_write_errno_ = system_errno; }
  void put_state_file(const std::string& name, const std::string& content) { files_[name] = content; }
  // Zone files: none, unless a test puts one in memory under the name it is
  // asked by, or names a reader of real files (such as the Linux platform's
  // read_zoneinfo_file), which then serves every zone file.
  using ZoneFileReader = ZoneFile (*)(const char* directory, std::string_view name);
  void put_zone_file(const std::string& name, std::vector<unsigned char> bytes) {
    zone_files_[name] = std::move(bytes);
  }
  void read_zone_files_with(ZoneFileReader reader) { zone_file_reader_ = reader; }
  void fail_zone_watches_with(int system_errno) { watch_errno_ = system_errno; }
  void set_boot_id(const std::string& id) { boot_id_ = id; }
  // The clock's offset from the boot clock, as another machine's reads now
  // (the plan tool's copy of this one): the boot clock moves to match.
  void set_clock_offset(const ClockOffset& offset) {
    offset_ = offset;
    rtc_offset_ = offset;
  }
  void fail_boot_id_with(int system_errno) { boot_id_errno_ = system_errno; }
  // The machine has no /etc/localtime unless a test gives it one.
  void put_local_time_file(LocalTimeFile file) { local_time_ = std::move(file); }

  WallTime clock() const { return clock_; }
  int reads() const { return reads_; }
  // Each wait and delay in milliseconds, in order; a wait counts the boot
  // clock's time up to its end, so one cut short counts up to what ended it.
  const std::vector<std::int64_t>& delays() const { return delays_; }
  const std::vector<ClockSetting>& settings() const { return settings_; }
  const std::vector<WallTime>& rtc_writes() const { return rtc_writes_; }
  // The fields each of those settings gave the RTC.
  const std::vector<RtcTime>& rtc_fields() const { return rtc_fields_; }
  const std::vector<std::string>& log() const { return log_; }
  const std::vector<std::string>& notifications() const { return notifications_; }
  const std::map<std::string, std::string>& state_files() const { return files_; }
  // The zone file watched last, empty when none.
  const std::string& watched_zone_file() const { return watched_zone_file_; }
  bool state_directory_open() const { return state_directory_.has_value(); }
  void clear_records();

 protected:
  // What a machine around the process adds to it (the tests' crashes and a
  // world's events); by default nothing.
  // Before each call of the platform, of any kind.
  virtual void before_call() {}
  // Just before and just after each lasting effect: a replacement of a
  // state file, a setting or step of the clock, a write of the RTC.
  virtual void before_lasting_effect() {}
  virtual void after_lasting_effect() {}
  // The clock is about to move from `from` to `to` (a setting, a step, or
  // someone else's); the RTC was just written; a line was logged.
  virtual void clock_moving(const WallTime& /*from*/, const WallTime& /*to*/) {}
  virtual void rtc_written() {}
  virtual void logged(std::string_view /*line*/) {}
  // The time of a wait for the clock until `deadline` passes, and how the
  // wait ends; by default nothing happens meanwhile and the clock reads the
  // deadline (or stays, when past it).
  virtual WaitEnd pass_wait(const WallTime& deadline);
  // A delay of `nanoseconds` (above 0) on the boot clock passes; by default
  // nothing happens meanwhile.
  virtual void pass_delay(std::int64_t nanoseconds) { pass_time(nanoseconds); }

  // The boot clock, counting on from 0 at each boot, in nanoseconds.
  std::int64_t boot_clock() const;
  // Time passes while no wait or delay does it (the clock counts on).
  void pass_time(std::int64_t nanoseconds);
  // A setting of the clock: its offset from the boot clock moves too.
  void move_clock_to(const WallTime& to);
  // The RTC is set from the clock (hwclock --systohc).
  void set_rtc_from_clock() { rtc_offset_ = offset_; }
  // The machine boots again after `down_seconds`: the clock is set from
  // the RTC, the state directory is no longer open.
  void boot_from_rtc(std::int64_t down_seconds);
  // The process's state directory and its watch of a zone file are gone.
  void close_process_files();
  // The zone file `name` holds `bytes` from now (removed, when empty).
  void put_or_remove_zone_file(const std::string& name, std::vector<unsigned char> bytes);

 private:
  void advance_to(const WallTime& time);

  WallTime clock_;
  ClockOffset offset_;      // the clock minus the boot clock, nanoseconds 0 .. 999'999'999
  ClockOffset rtc_offset_;  // the RTC minus the boot clock
  std::string boot_id_ = "simulated-boot-1";
  int boot_id_errno_ = 0;
  std::map<std::string, std::string> environment_;
  int read_errno_ = 0;
  int set_errno_ = 0;
  int step_errno_ = 0;
  int settable_errno_ = 0;
  int delay_errno_ = 0;
  int rtc_open_errno_ = ENOENT;
  int rtc_write_errno_ = 0;
  int state_directory_errno_ = 0;
  StateDirectoryFound state_directory_found_{101, 0700, 101, false, 0, 0};
  int state_write_errno_ = 0;
  int reads_ = 0;
  bool reports_wanted_ = true;
  std::vector<std::int64_t> delays_;
  std::vector<ClockSetting> settings_;
  std::vector<WallTime> rtc_writes_;
  std::vector<RtcTime> rtc_fields_;
  std::vector<std::string> log_;
  std::vector<std::string> notifications_;
  std::optional<std::string> state_directory_;
  std::map<std::string, std::string> files_;
  LocalTimeFile local_time_;
  std::map<std::string, std::vector<unsigned char>, std::less<>> zone_files_;
  ZoneFileReader zone_file_reader_ = nullptr;
  std::string watched_zone_file_;
  int watch_errno_ = 0;
};

}  // namespace scd
