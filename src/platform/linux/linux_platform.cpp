#include "platform/linux/linux_platform.hpp"

#include <fcntl.h>
#include <linux/rtc.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/timerfd.h>
#include <sys/timex.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "platform/linux/atomic_file.hpp"
#include "platform/linux/cap_sys_time.hpp"
#include "platform/linux/clock_offset_reading.hpp"
#include "platform/linux/file_descriptor.hpp"
#include "platform/linux/inherited_signals.hpp"
#include "platform/linux/lock_holder.hpp"
#include "platform/linux/program_pages.hpp"
#include "platform/linux/zoneinfo_file.hpp"

// The clock is read and set past January 2038 on every architecture: a
// 32-bit build needs -D_TIME_BITS=64 (cmake/toolchains/arm-linux-gnueabihf.cmake).
static_assert(sizeof(time_t) == 8, "time_t must be 64 bits wide");

namespace scd {

namespace {
constexpr std::size_t largest_state_file = 4096;

int realtime_minus_boottime(ClockOffset& offset) {
  RealAndOffset reading;
  if (const int failure = read_real_and_offset(reading); failure != 0) return failure;
  offset = reading.offset;
  return 0;
}
}  // namespace

const char* LinuxPlatform::environment_value(const char* name) { return std::getenv(name); }

int LinuxPlatform::read_clock(WallTime& now) {
  RealAndOffset reading;
  if (const int failure = read_real_and_offset(reading); failure != 0) return failure;
  now = reading.real;
  offset_at_read_ = reading.offset;
  offset_known_ = true;
  return 0;
}

int LinuxPlatform::set_clock(const WallTime& time) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(time.seconds);
  ts.tv_nsec = time.nanoseconds;
  if (clock_settime(CLOCK_REALTIME, &ts) != 0) return errno;
  offset_known_ = false;  // our own setting is no one else's
  return 0;
}

int LinuxPlatform::step_clock(std::int64_t nanoseconds) {
  // ADJ_NANO makes time.tv_usec hold nanoseconds, 0 .. 999'999'999.
  timex adjustment{};
  adjustment.modes = ADJ_SETOFFSET | ADJ_NANO;
  const WallTime by = WallTime{} + std::chrono::nanoseconds{nanoseconds};  // the seconds below it, and the rest
  adjustment.time.tv_sec = static_cast<time_t>(by.seconds);
  adjustment.time.tv_usec = static_cast<suseconds_t>(by.nanoseconds);
  if (clock_adjtime(CLOCK_REALTIME, &adjustment) < 0) return errno == EINVAL || errno == ENOSYS ? EOPNOTSUPP : errno;
  offset_known_ = false;  // our own setting is no one else's
  return 0;
}

// The socket is opened once, at the first notification or before the
// system-call filter, whichever comes first.
void LinuxPlatform::open_notifier() {
  if (notifier_opened_) return;
  notifier_opened_ = true;
  notifier_.open(std::getenv("NOTIFY_SOCKET"));
}

int LinuxPlatform::prepare_for_confinement() {
  open_notifier();
  sinks_.choose(std::getenv("JOURNAL_STREAM"), paths_.syslog);
  if (timer_fd_.get() < 0) {
    timer_fd_ = FileDescriptor(timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC));
    if (timer_fd_.get() < 0) return errno;
  }
  return zone_watch_.open();
}

int LinuxPlatform::check_clock_settable() {
  const CapSysTimeHeld held = read_cap_sys_time();
  if (held.failure != 0) return held.failure;
  return held.effective ? 0 : EPERM;
}

int LinuxPlatform::delay_milliseconds(std::int32_t milliseconds) {
  if (milliseconds <= 0) return 0;
  timespec deadline{};
  if (clock_gettime(CLOCK_BOOTTIME, &deadline) != 0) return errno;
  const WallTime until = reading_of(deadline) + std::chrono::milliseconds{milliseconds};
  deadline.tv_sec = static_cast<time_t>(until.seconds);
  deadline.tv_nsec = until.nanoseconds;
  // An absolute deadline makes a resumed wait end at the same instant.
  // clock_nanosleep returns the error itself rather than setting errno.
  int failure = 0;
  do {
    log_hangup();
    failure = clock_nanosleep(CLOCK_BOOTTIME, TIMER_ABSTIME, &deadline, nullptr);
  } while (failure == EINTR);
  return failure;
}

void LinuxPlatform::log_hangup() {
  if (take_hangup()) log_line("<5>SIGHUP ignored: a new rule takes a restart, which the step record keeps safe");
}

// The kernel's cancellation of the timer (TFD_TIMER_CANCEL_ON_SET) only wakes
// the wait; whether the clock was set since it was read is told by the offset
// between CLOCK_REALTIME and CLOCK_BOOTTIME, which only a setting changes. The
// two differ: the kernel cancels the timer on resume from suspend too, where
// no one set the clock (the wait goes on, and ends at once when the instant
// passed while suspended); and a setting that jumps past the deadline ends the
// timer before it cancels it, so that a read woken in between sees an expiry
// and the next arming fails once with ECANCELED.
int LinuxPlatform::wait_for_clock(const WallTime& deadline, WaitEnd& end) {
  if (const int failure = prepare_for_confinement(); failure != 0) return failure;
  itimerspec timer{};
  timer.it_value.tv_sec = static_cast<time_t>(deadline.seconds);
  timer.it_value.tv_nsec = deadline.nanoseconds;
  if (timer.it_value.tv_sec == 0 && timer.it_value.tv_nsec == 0) timer.it_value.tv_nsec = 1;  // 0 would disarm
  for (;;) {
    bool armed = false;
    if (const int failure = arm_timer(timer, armed); failure != 0 || !armed) {
      end = WaitEnd::clock_set;  // cancelled again at once: set again meanwhile
      return failure;
    }
    // The timer sees settings from now on; one made since the clock was read
    // shows in the offset.
    bool moved = false;
    if (const int failure = clock_set_since_read(moved); failure != 0 || moved) {
      end = WaitEnd::clock_set;
      return failure;
    }
    bool expired = false;
    bool zone_changed = false;
    if (const int failure = await_timer(expired, zone_changed); failure != 0) return failure;
    if (const int failure = clock_set_since_read(moved); failure != 0 || moved) {
      end = WaitEnd::clock_set;
      return failure;
    }
    if (expired || zone_changed) {
      end = expired ? WaitEnd::reached : WaitEnd::zone_replaced;
      return 0;
    }
    // Cancelled, and the clock not set: a resume from suspend. Armed again.
  }
}

// A pending cancellation fails the first arming with ECANCELED and is taken
// by it: arm once more. `armed` stays false when that fails the same way.
int LinuxPlatform::arm_timer(const itimerspec& timer, bool& armed) const {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (timerfd_settime(timer_fd_.get(), TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &timer, nullptr) == 0) {
      armed = true;
      return 0;
    }
    if (errno != ECANCELED) return errno;
  }
  armed = false;
  return 0;
}

// Blocks until the timer expires (`expired`) or is cancelled, or until the
// followed zone file changes (`zone_changed`); the events of other files of
// its directories are read and the wait goes on. The program's code and
// constants are handed back before each poll: asleep, it holds only what
// it wrote.
int LinuxPlatform::await_timer(bool& expired, bool& zone_changed) {
  expired = false;
  zone_changed = false;
  pollfd watched[2] = {{timer_fd_.get(), POLLIN, 0}, {zone_watch_.fd(), POLLIN, 0}};
  const nfds_t count = zone_watch_.fd() < 0 ? 1 : 2;
  for (;;) {
    log_hangup();
    release_program_pages();
    if (poll(watched, count, -1) < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (count == 2 && (watched[1].revents & (POLLERR | POLLNVAL)) != 0) return EIO;  // else a busy loop
    if (count == 2 && watched[1].revents != 0) {
      if (const int failure = zone_watch_.take_events(zone_changed); failure != 0) return failure;
    }
    if (watched[0].revents != 0) {
      std::uint64_t expirations = 0;
      const ssize_t got = read(timer_fd_.get(), &expirations, sizeof expirations);
      if (got < 0 && errno != ECANCELED && errno != EINTR && errno != EAGAIN) return errno;
      expired = got == static_cast<ssize_t>(sizeof expirations);
      return 0;
    }
    if (zone_changed) return 0;
  }
}

int LinuxPlatform::watch_zone_file(const char* directory, std::string_view name) {
  return zone_watch_.watch(directory, name);
}

int LinuxPlatform::clock_set_since_read(bool& moved) const {
  moved = false;
  if (!offset_known_) return 0;
  ClockOffset offset;
  if (const int failure = realtime_minus_boottime(offset); failure != 0) return failure;
  moved = clock_set_between(offset_at_read_, offset);
  return 0;
}

namespace {
int open_rtc_at(const char* path, FileDescriptor& rtc) {
  rtc = FileDescriptor(open(path, O_RDWR | O_CLOEXEC | O_NOCTTY));
  if (rtc.get() >= 0) return 0;
  // A device node without a driver behind it is no RTC either.
  return errno == ENODEV || errno == ENXIO ? ENOENT : errno;
}
}  // namespace

int LinuxPlatform::open_rtc() {
  FileDescriptor rtc;
  return open_rtc_at(paths_.rtc, rtc);
}

// Held only from the second before its setting to the setting.
int LinuxPlatform::write_rtc_at(std::int64_t second, const RtcTime& time) {
  rtc_time rtc{};
  rtc.tm_sec = time.seconds;
  rtc.tm_min = time.minutes;
  rtc.tm_hour = time.hours;
  rtc.tm_mday = time.day;
  rtc.tm_mon = time.month - 1;
  rtc.tm_year = time.year - 1900;
  rtc.tm_wday = time.weekday;
  rtc.tm_yday = time.day_of_year;
  FileDescriptor device;
  if (const int not_opened = open_rtc_at(paths_.rtc, device); not_opened != 0) return not_opened;
  const timespec boundary{static_cast<time_t>(second), 0};
  int failure = 0;
  do {
    log_hangup();
    failure = clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &boundary, nullptr);
  } while (failure == EINTR);
  if (failure == 0 && ioctl(device.get(), RTC_SET_TIME, &rtc) != 0) failure = errno;
  return failure;
}

int LinuxPlatform::open_state_directory(const char* path, StateDirectoryFound& found) {
  if (state_directory_fd_.get() >= 0 && state_directory_path_ == path) {
    found = state_directory_found_;
    return 0;
  }
  FileDescriptor directory(open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const int fd = directory.get();
  if (fd < 0) {
    // Another user's directory closed to this one: whose it is, all the same.
    const int failure = errno;
    struct stat status {};
    if (failure == EACCES && stat(path, &status) == 0) {
      found = {status.st_uid, status.st_mode & 07777U, geteuid(), false, 0, 0};
    }
    return failure;
  }
  struct stat status {};
  struct statvfs file_system {};
  if (fstat(fd, &status) != 0 || fstatvfs(fd, &file_system) != 0) return errno;
  found = {status.st_uid, status.st_mode & 07777U, geteuid(), (file_system.f_flag & ST_RDONLY) != 0, 0, 0};
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int failure = errno;
    if (failure == EWOULDBLOCK) {
      const LockHolder holder = flock_holder_of(fd);
      found.holder_pid = holder.pid;
      found.holder_user = holder.user;
    }
    return failure;
  }
  state_directory_fd_ = std::move(directory);
  state_directory_path_ = path;
  state_directory_found_ = found;
  return 0;
}

int LinuxPlatform::read_state_file(const char* name, std::string& content) {
  if (state_directory_fd_.get() < 0) return EBADF;
  return read_small_file(state_directory_fd_.get(), name, largest_state_file, content);
}

int LinuxPlatform::replace_state_file(const char* name, std::string_view content) {
  if (state_directory_fd_.get() < 0) return EBADF;
  return replace_file_atomically(state_directory_fd_.get(), name, content);
}

int LinuxPlatform::set_aside_state_file(const char* name, const char* new_name) {
  if (state_directory_fd_.get() < 0) return EBADF;
  if (renameat(state_directory_fd_.get(), name, state_directory_fd_.get(), new_name) != 0) return errno;
  return fsync(state_directory_fd_.get()) == 0 ? 0 : errno;
}

void LinuxPlatform::log_line(std::string_view line) {
  sinks_.choose(std::getenv("JOURNAL_STREAM"), paths_.syslog);
  sinks_.write_line(line);
}

// A failure to tell the service manager is no failure of the daemon's (a
// unit of Type=notify then times out and says so).
void LinuxPlatform::notify_service_manager(std::string_view state) {
  open_notifier();
  notifier_.send(state);
}

ZoneFile LinuxPlatform::zoneinfo_file(const char* directory, std::string_view name) {
  return read_zoneinfo_file(directory, name);
}

int LinuxPlatform::read_clock_offset(ClockOffset& offset) { return realtime_minus_boottime(offset); }

// The file holds the id, a UUID, and a newline.
int LinuxPlatform::boot_id(std::string& id) {
  const FileDescriptor file(open(boot_id_path, O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return errno;
  char text[80];
  std::size_t got = 0;
  if (const int failure = read_all(file.get(), text, sizeof text, got); failure != 0) return failure;
  std::string_view read_id(text, got);
  if (read_id.ends_with('\n')) read_id.remove_suffix(1);
  id = read_id;
  return 0;
}

}  // namespace scd
