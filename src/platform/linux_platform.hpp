#pragma once
// The real thing: CLOCK_REALTIME read and set as local wall time; the pause
// on CLOCK_BOOTTIME with an absolute deadline, so that it counts time spent
// suspended, is not moved by changes of the clock, and never ends early; the
// wait for the clock to read an instant on a timerfd of CLOCK_REALTIME that
// the kernel cancels when the clock is set; /dev/rtc0; a state directory
// under an exclusive lock; log lines only when standard error is the journal.

#include <sys/timerfd.h>

#include <cstdint>

#include "platform/platform.hpp"
#include "platform/service_notifier.hpp"

namespace scd {

// CLOCK_REALTIME minus CLOCK_BOOTTIME, as two parts.
struct ClockOffset {
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;  // -999'999'999 .. 999'999'999
};

class LinuxPlatform final : public Platform {
 public:
  LinuxPlatform() = default;
  LinuxPlatform(const LinuxPlatform&) = delete;
  LinuxPlatform& operator=(const LinuxPlatform&) = delete;
  LinuxPlatform(LinuxPlatform&&) = delete;
  LinuxPlatform& operator=(LinuxPlatform&&) = delete;
  ~LinuxPlatform() override;

  const char* environment_value(const char* name) override;
  int read_clock(WallTime& now) override;
  int set_clock(const WallTime& time) override;
  int step_clock(std::int64_t nanoseconds) override;
  int check_clock_settable() override;
  int delay_milliseconds(std::int32_t milliseconds) override;
  int wait_for_clock(const WallTime& deadline, WaitEnd& end) override;
  int open_rtc() override;
  int write_rtc_from_clock() override;
  int open_state_directory(const char* path) override;
  int read_state_file(const char* name, std::string& content) override;
  int replace_state_file(const char* name, std::string_view content) override;
  int set_aside_state_file(const char* name, const char* new_name) override;
  void log_line(std::string_view line) override;
  void notify_service_manager(std::string_view state) override;
  ZoneFile zoneinfo_file(const char* directory, std::string_view name) override;
  LocalTimeFile local_time_file() override { return read_local_time_file(local_time_path); }

  // Opens now what the waits need later, before the system-call filter
  // (linux_confinement.hpp) forbids opening it; 0 or the errno.
  int prepare_for_confinement();
  int state_directory_fd() const { return state_directory_fd_; }
  int notify_fd() const { return notifier_.fd(); }

 private:
  // Whether the clock was set since the last reading of it (false when no
  // reading since our own setting); 0 or the errno of reading the clocks.
  int clock_set_since_read(bool& moved) const;
  int arm_timer(const itimerspec& timer, bool& armed) const;
  int await_timer(bool& expired) const;
  void open_notifier();

  // CLOCK_REALTIME minus CLOCK_BOOTTIME at the last reading of the clock; it
  // changes only when the clock is set, which is how a setting made before a
  // wait begins is seen.
  bool offset_known_ = false;
  ClockOffset offset_at_read_;
  int timer_fd_ = -1;
  int rtc_fd_ = -1;
  int state_directory_fd_ = -1;
  int journal_ = -1;  // -1 not yet known, 0 standard error is no journal, 1 it is
  bool notifier_opened_ = false;
  ServiceNotifier notifier_;
};

}  // namespace scd
