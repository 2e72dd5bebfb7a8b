#pragma once
// What the daemon asks of the operating system, and nothing more: the value of
// an environment variable, reading and setting the clock, waits, the
// battery-backed clock, a small state directory, a line for the operator's
// log, and a zone's file from the tz database. The Linux implementation talks
// to the kernel; the simulated one keeps a virtual clock for the tests and
// for seasonal-clock-plan. All other code sees only this interface, and
// reaches the clock only through runtime/clock.hpp.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/wall_time.hpp"
#include "platform/zoneinfo_file.hpp"

namespace scd {

// How a wait for the clock ended.
enum class WaitEnd : std::uint8_t {
  reached,    // the clock reads the deadline
  clock_set,  // someone set the clock since it was last read: the deadline means nothing now
};

class Platform {
 public:
  virtual ~Platform() = default;

  // The NUL-terminated value of the variable, read where the environment
  // holds it, or nullptr when it is not set.
  virtual const char* environment_value(const char* name) = 0;

  // Unless said otherwise, each returns 0 on success, else the system's errno.
  virtual int read_clock(WallTime& now) = 0;
  // Sets the clock to `time`, reckoned from the last read_clock: the clock
  // moves by `time` minus that reading, so the time since the reading is
  // kept (without a reading since the last setting: to `time` itself).
  virtual int set_clock(const WallTime& time) = 0;
  // Moves the clock by `nanoseconds` in one step of the kernel, so that no
  // time is lost between a reading and a setting; EOPNOTSUPP where the
  // system cannot, and the caller then reads and sets.
  virtual int step_clock(std::int64_t nanoseconds) = 0;
  // 0 when this process may set the clock, EPERM when it may not.
  virtual int check_clock_settable() = 0;

  // Waits that many milliseconds of boot time; returns 0 at once for 0 or
  // less. The clock being set does not end it.
  virtual int delay_milliseconds(std::int32_t milliseconds) = 0;
  // Waits until the clock reads `deadline` (at once when it already does),
  // and ends early with WaitEnd::clock_set when the clock is set by anyone,
  // also between the last read_clock and this call. A suspend is no setting:
  // the wait goes on through it (and ends on resume when the deadline passed).
  virtual int wait_for_clock(const WallTime& deadline, WaitEnd& end) = 0;

  // The battery-backed clock: opened once at start (ENOENT when the machine
  // has none), then set from the system clock at its next whole second.
  virtual int open_rtc() = 0;
  virtual int write_rtc_from_clock() = 0;

  // The state directory: opened and locked for this process alone
  // (EWOULDBLOCK when another process holds it); then its small files.
  // read_state_file gives ENOENT for a file that is not there;
  // replace_state_file replaces a file whole, so that a crash at any moment
  // leaves either the old or the new content; set_aside_state_file renames.
  virtual int open_state_directory(const char* path) = 0;
  virtual int read_state_file(const char* name, std::string& content) = 0;
  virtual int replace_state_file(const char* name, std::string_view content) = 0;
  virtual int set_aside_state_file(const char* name, const char* new_name) = 0;

  // One line for the operator's log (the journal); nothing on a terminal.
  virtual void log_line(std::string_view line) = 0;
  // "KEY=value" lines for the service manager ($NOTIFY_SOCKET), such as
  // "READY=1"; nothing without one.
  virtual void notify_service_manager(std::string_view state) = 0;
  // Whether anyone takes those lines and states; when not (the plan tool's
  // simulated clock), the cycle does not write them at all.
  virtual bool reports_wanted() { return true; }

  // A zone's file, found only inside `directory` (see zoneinfo_file.hpp).
  virtual ZoneFile zoneinfo_file(const char* directory, std::string_view name) = 0;
  // The machine's own zone, /etc/localtime (see zoneinfo_file.hpp).
  virtual LocalTimeFile local_time_file() = 0;
};

}  // namespace scd
