#pragma once
// The real thing: CLOCK_REALTIME read and set as local wall time; the pause
// on CLOCK_BOOTTIME with an absolute deadline, so that it counts time spent
// suspended, is not moved by changes of the clock, and never ends early; the
// wait for the clock to read an instant on a timerfd of CLOCK_REALTIME that
// the kernel cancels when the clock is set; /dev/rtc0, opened for each
// setting; a state directory under an exclusive lock; log lines to the
// journal, syslog or standard error (log_sinks.hpp); the zone file followed
// with inotify (zone_file_watch.hpp). A SIGHUP that ends a
// blocking call early is logged, and the call goes on.

#include <sys/timerfd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/linux/file_descriptor.hpp"
#include "platform/linux/log_sinks.hpp"
#include "platform/linux/service_notifier.hpp"
#include "platform/linux/zone_file_watch.hpp"
#include "platform/linux/zoneinfo_file.hpp"
#include "platform/platform.hpp"

namespace scd {

// The file of the boot's id.
constexpr const char* boot_id_path = "/proc/sys/kernel/random/boot_id";

// The devices it uses; the confinement probe points them elsewhere.
struct DevicePaths {
  const char* rtc = "/dev/rtc0";
  const char* syslog = "/dev/log";
};

class LinuxPlatform final : public Platform {
 public:
  LinuxPlatform() = default;
  explicit LinuxPlatform(DevicePaths paths) : paths_(paths) {}
  LinuxPlatform(const LinuxPlatform&) = delete;
  LinuxPlatform& operator=(const LinuxPlatform&) = delete;
  LinuxPlatform(LinuxPlatform&&) = delete;
  LinuxPlatform& operator=(LinuxPlatform&&) = delete;
  ~LinuxPlatform() override = default;

  const char* environment_value(const char* name) override;
  int read_clock(WallTime& now) override;
  int set_clock(const WallTime& time) override;
  int step_clock(std::int64_t nanoseconds) override;
  int check_clock_settable() override;
  int read_clock_offset(ClockOffset& offset) override;
  int delay_milliseconds(std::int32_t milliseconds) override;
  int wait_for_clock(const WallTime& deadline, WaitEnd& end) override;
  int watch_zone_file(const char* directory, std::string_view name) override;
  int open_rtc() override;
  int write_rtc_at(std::int64_t second, const RtcTime& time) override;
  int open_state_directory(const char* path, StateDirectoryFound& found) override;
  int read_state_file(const char* name, std::string& content) override;
  int replace_state_file(const char* name, std::string_view content) override;
  int set_aside_state_file(const char* name, const char* new_name) override;
  int boot_id(std::string& id) override;
  void log_line(std::string_view line) override;
  void notify_service_manager(std::string_view state) override;
  ZoneFile zoneinfo_file(const char* directory, std::string_view name) override;
  LocalTimeFile local_time_file() override { return read_local_time_file(local_time_path); }

  // Opens now what the waits, the zone's watch and the log need later,
  // before the system-call filter (linux_confinement.hpp) forbids opening
  // it; 0 or the errno.
  int prepare_for_confinement();
  int state_directory_fd() const { return state_directory_fd_.get(); }
  int notify_fd() const { return notifier_.fd(); }
  int syslog_fd() const { return sinks_.syslog_fd(); }
  int zone_watch_fd() const { return zone_watch_.fd(); }
  const char* rtc_path() const { return paths_.rtc; }

 private:
  // Whether the clock was set since the last reading of it (false when no
  // reading since our own setting); 0 or the errno of reading the clocks.
  int clock_set_since_read(bool& moved) const;
  int arm_timer(const itimerspec& timer, bool& armed) const;
  int await_timer(bool& expired, bool& zone_changed);
  void open_notifier();
  // Logs a SIGHUP that came since the last look (see inherited_signals.hpp).
  void log_hangup();

  // CLOCK_REALTIME minus CLOCK_BOOTTIME at the last reading of the clock; it
  // changes only when the clock is set, which is how a setting made before a
  // wait begins is seen.
  bool offset_known_ = false;
  ClockOffset offset_at_read_;
  DevicePaths paths_;
  FileDescriptor timer_fd_;
  FileDescriptor state_directory_fd_;
  std::string state_directory_path_;
  StateDirectoryFound state_directory_found_;
  LogSinks sinks_;
  bool notifier_opened_ = false;
  ServiceNotifier notifier_;
  ZoneFileWatch zone_watch_;
};

}  // namespace scd
