#pragma once
// What the daemon asks of the operating system, and nothing more, as one
// small interface for each need: the environment, the clock and its waits,
// the battery-backed clock, the state directory with the boot's id, the
// operator's reports (log lines and the service manager's states), the
// machine's own zone, and a zone's file from the tz database (ZoneSource).
// Platform is all of them at once: the Linux implementation talks to the
// kernel; the simulated one keeps a virtual clock for the tests and for
// seasonal-clock-plan. A function above the platform takes only the
// interfaces it uses (the whole Platform where it uses the clock and two or
// more others), and reaches the clock only through clock/clock.hpp: what
// reads the state directory, the environment or the machine's zone cannot
// move the clock. The pure code below the platform is handed a ZoneSource
// (tzrule/zone/zone_file.hpp) to read rules, a LogSink (base/operator_log.hpp)
// to log.
//
// Unless said otherwise, each call returns 0 on success, else the system's
// errno.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/integer_text.hpp"
#include "base/operator_log.hpp"
#include "calendar/wall_time.hpp"
#include "platform/rtc_time.hpp"
#include "tzrule/zone/zone_file.hpp"

namespace scd {

// A boot's id: 1 to 64 letters, digits and '-' (on Linux a UUID).
inline bool is_boot_id(std::string_view id) {
  const auto allowed = [](char c) { return is_digit(c) || is_alpha(c) || c == '-'; };
  return !id.empty() && id.size() <= 64 && std::ranges::all_of(id, allowed);
}

// How a wait for the clock ended.
enum class WaitEnd : std::uint8_t {
  reached,        // the clock reads the deadline
  clock_set,      // someone set the clock since it was last read: the deadline means nothing now
  zone_replaced,  // the followed zone file was replaced, changed or removed (watch_zone_file)
};

// The process's environment variables.
class Environment {
 public:
  virtual ~Environment() = default;

  // The NUL-terminated value of the variable, read where the environment
  // holds it, or nullptr when it is not set.
  virtual const char* environment_value(const char* name) = 0;

  // Whether the variable is set to "1", the one value that turns a choice
  // on (SCD_CATCH_UP=1, SCD_CLOCK_KEEPS_LOCAL_TIME=1).
  bool environment_flag(const char* name) {
    const char* value = environment_value(name);
    return value != nullptr && value[0] == '1' && value[1] == '\0';
  }
};

// The system clock, the waits for it, and the zone file whose change ends
// them.
class SystemClock {
 public:
  virtual ~SystemClock() = default;

  virtual int read_clock(WallTime& now) = 0;
  // Sets the clock to `time` as it stands: the time between the reading it
  // was worked out from and this call is lost, which is why a step goes
  // through step_clock first and comes here only where that cannot.
  virtual int set_clock(const WallTime& time) = 0;
  // Moves the clock by `nanoseconds` in one step of the kernel, so that no
  // time is lost between a reading and a setting; EOPNOTSUPP where the
  // system cannot, and the caller then reads and sets.
  virtual int step_clock(std::int64_t nanoseconds) = 0;
  // 0 when this process may set the clock, EPERM when it may not.
  virtual int check_clock_settable() = 0;
  // The clock's offset from the boot clock now (see ClockOffset).
  virtual int read_clock_offset(ClockOffset& offset) = 0;

  // Waits that many milliseconds of boot time; returns 0 at once for 0 or
  // less. The clock being set does not end it.
  virtual int delay_milliseconds(std::int32_t milliseconds) = 0;
  // Waits until the clock reads `deadline` (at once when it already does),
  // and ends early with WaitEnd::clock_set when the clock is set by anyone,
  // also between the last read_clock and this call. A suspend is no setting:
  // the wait goes on through it (and ends on resume when the deadline passed).
  // It also ends early with WaitEnd::zone_replaced when the followed zone
  // file changed since it was watched, also before this call; a deadline
  // reached at the same time ends it as reached, so that no step waits.
  virtual int wait_for_clock(const WallTime& deadline, WaitEnd& end) = 0;
  // Follows the file that zoneinfo_file(directory, name) reads (ZoneSource),
  // in place of one followed before: its changes from now on end the waits
  // for the clock. The first call opens what it needs, so it comes before
  // the process is confined.
  virtual int watch_zone_file(const char* directory, std::string_view name) = 0;
};

// The battery-backed clock, opened for each setting and closed again, so
// that others (hwclock) can use it between steps.
class Rtc {
 public:
  virtual ~Rtc() = default;

  // Checks at start that it opens (ENOENT when the machine has none).
  virtual int open_rtc() = 0;
  // Waits until the clock reads `second` and sets the RTC to `time`, that
  // second broken down (see clock/rtc_write.hpp).
  virtual int write_rtc_at(std::int64_t second, const RtcTime& time) = 0;
};

// What the state directory was found to be when it was opened: whose it
// is and who may write it, for the daemon to judge whether it is its own.
struct StateDirectoryFound {
  std::uint32_t owner = 0;         // the directory's owner (uid)
  std::uint32_t mode = 0;          // its permission bits, with the sticky bit (07777)
  std::uint32_t process_user = 0;  // the process's own (effective) uid
  bool read_only = false;          // on a file system mounted read-only
  // The process holding the lock when it is not this one: its pid and uid,
  // where the system says (pid 0: not known).
  std::int64_t holder_pid = 0;
  std::uint32_t holder_user = 0;
};

// The daemon's state directory and its small files, and the boot's id that
// tells whether a file was written in this boot.
class StateDirectory {
 public:
  virtual ~StateDirectory() = default;

  // Opens and locks the directory for this process alone (EWOULDBLOCK when
  // another process holds it), and says what it found (`found` is filled
  // on success and on EWOULDBLOCK; on EACCES, where whose it is is known). Opening the path the process holds
  // already gives 0, and what it is now.
  virtual int open_state_directory(const char* path, StateDirectoryFound& found) = 0;
  // ENOENT for a file that is not there.
  virtual int read_state_file(const char* name, std::string& content) = 0;
  // Replaces a file whole, so that a crash at any moment leaves either the
  // old or the new content.
  virtual int replace_state_file(const char* name, std::string_view content) = 0;
  // Renames a file.
  virtual int set_aside_state_file(const char* name, const char* new_name) = 0;

  // This boot's id, which no other boot of the machine shares (on Linux
  // /proc/sys/kernel/random/boot_id); the caller checks it with is_boot_id.
  // Read at start, once the process is confined.
  virtual int boot_id(std::string& id) = 0;
};

// What the operator is told while the daemon runs. log_line (LogSink): one
// line for the operator's log, starting with its priority ("<6>"): the
// journal, else syslog, else standard error; nothing on a terminal.
// reports_wanted (LogSink) says whether anyone takes those lines and the
// service manager's states; when not (the plan tool's simulated clock), the
// daemon does not write them at all.
class OperatorReports : public LogSink {
 public:
  // "KEY=value" lines for the service manager ($NOTIFY_SOCKET), such as
  // "READY=1"; nothing without one.
  virtual void notify_service_manager(std::string_view state) = 0;
};

// The machine's own zone, which says whether the clock keeps local time.
class LocalTimeSource {
 public:
  virtual ~LocalTimeSource() = default;

  // /etc/localtime (see zoneinfo_file.hpp).
  virtual LocalTimeFile local_time_file() = 0;
};

// All of the above, as the Linux and the simulated platforms implement them.
class Platform : public Environment,
                 public SystemClock,
                 public Rtc,
                 public StateDirectory,
                 public OperatorReports,
                 public LocalTimeSource,
                 public ZoneSource {
 public:
  // zoneinfo_file (ZoneSource): a zone's file, found only inside `directory`
  // (on Linux: zoneinfo_file.hpp). The zoneinfo directory is $TZDIR when
  // set and not empty, else /usr/share/zoneinfo.
  const char* zoneinfo_directory() override {
    const char* directory = environment_value("TZDIR");
    return directory != nullptr && directory[0] != '\0' ? directory : default_zoneinfo_directory;
  }
};

}  // namespace scd
