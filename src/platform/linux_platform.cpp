#include "platform/linux_platform.hpp"

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/rtc.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/timerfd.h>
#include <sys/timex.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/atomic_file.hpp"

namespace scd {

namespace {
constexpr std::int64_t nanoseconds_per_second = 1'000'000'000;
// A change of CLOCK_REALTIME against CLOCK_BOOTTIME larger than this is a
// setting of the clock, not the jitter of two readings.
constexpr std::int64_t clock_set_threshold_ns = 100'000'000;
constexpr std::size_t largest_state_file = 4096;

std::int64_t nanoseconds_of(const timespec& ts) { return std::int64_t{ts.tv_sec} * nanoseconds_per_second + ts.tv_nsec; }

int realtime_minus_boottime(std::int64_t& offset_ns) {
  timespec real{};
  timespec boot{};
  if (clock_gettime(CLOCK_REALTIME, &real) != 0 || clock_gettime(CLOCK_BOOTTIME, &boot) != 0) return errno;
  offset_ns = nanoseconds_of(real) - nanoseconds_of(boot);
  return 0;
}

void close_if_open(int fd) {
  if (fd >= 0) close(fd);
}
}  // namespace

LinuxPlatform::~LinuxPlatform() {
  close_if_open(timer_fd_);
  close_if_open(rtc_fd_);
  close_if_open(state_directory_fd_);
}

const char* LinuxPlatform::environment_value(const char* name) { return std::getenv(name); }

int LinuxPlatform::read_clock(WallTime& now) {
  timespec real{};
  timespec boot{};
  if (clock_gettime(CLOCK_REALTIME, &real) != 0) return errno;
  if (clock_gettime(CLOCK_BOOTTIME, &boot) != 0) return errno;
  now.seconds = real.tv_sec;
  now.nanoseconds = static_cast<std::int32_t>(real.tv_nsec);
  reading_ = now;
  offset_at_read_ns_ = nanoseconds_of(real) - nanoseconds_of(boot);
  offset_known_ = true;
  return 0;
}

int LinuxPlatform::set_clock(const WallTime& time) {
  // After a reading, the kernel moves the clock by the difference as one
  // offset (ADJ_SETOFFSET): the time between the reading and now is kept.
  // A kernel that refuses the offset gets the value itself.
  if (offset_known_) {
    std::int64_t seconds = time.seconds - reading_.seconds;
    std::int32_t nanoseconds = time.nanoseconds - reading_.nanoseconds;
    if (nanoseconds < 0) {
      nanoseconds += static_cast<std::int32_t>(nanoseconds_per_second);
      seconds -= 1;
    }
    timex adjustment{};
    adjustment.modes = ADJ_SETOFFSET | ADJ_NANO;
    adjustment.time.tv_sec = static_cast<time_t>(seconds);
    adjustment.time.tv_usec = nanoseconds;  // nanoseconds, with ADJ_NANO
    if (clock_adjtime(CLOCK_REALTIME, &adjustment) >= 0) {
      offset_known_ = false;  // our own setting is no one else's
      return 0;
    }
    if (errno == EPERM) return errno;
  }
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(time.seconds);
  ts.tv_nsec = time.nanoseconds;
  if (clock_settime(CLOCK_REALTIME, &ts) != 0) return errno;
  offset_known_ = false;  // our own setting is no one else's
  return 0;
}

int LinuxPlatform::check_clock_settable() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
  if (syscall(SYS_capget, &header, data) != 0) return errno;
  const bool effective = (data[CAP_TO_INDEX(CAP_SYS_TIME)].effective & CAP_TO_MASK(CAP_SYS_TIME)) != 0;
  return effective ? 0 : EPERM;
}

int LinuxPlatform::delay_milliseconds(std::int32_t milliseconds) {
  if (milliseconds <= 0) return 0;
  timespec deadline{};
  if (clock_gettime(CLOCK_BOOTTIME, &deadline) != 0) return errno;
  deadline.tv_sec += milliseconds / 1000;
  deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1'000'000L;
  if (deadline.tv_nsec >= nanoseconds_per_second) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= nanoseconds_per_second;
  }
  // An absolute deadline makes a resumed wait end at the same instant.
  // clock_nanosleep returns the error itself rather than setting errno.
  int failure = 0;
  do {
    failure = clock_nanosleep(CLOCK_BOOTTIME, TIMER_ABSTIME, &deadline, nullptr);
  } while (failure == EINTR);
  return failure;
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
  if (timer_fd_ < 0) {
    timer_fd_ = timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC);
    if (timer_fd_ < 0) return errno;
  }
  itimerspec timer{};
  timer.it_value.tv_sec = static_cast<time_t>(deadline.seconds);
  timer.it_value.tv_nsec = deadline.nanoseconds;
  if (timer.it_value.tv_sec == 0 && timer.it_value.tv_nsec == 0) timer.it_value.tv_nsec = 1;  // 0 would disarm
  bool cancelled_arming = false;
  for (;;) {
    if (timerfd_settime(timer_fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &timer, nullptr) != 0) {
      if (errno != ECANCELED) return errno;
      if (cancelled_arming) {  // cancelled again at once: set again meanwhile
        end = WaitEnd::clock_set;
        return 0;
      }
      cancelled_arming = true;  // the pending cancellation is taken: arm again
      continue;
    }
    cancelled_arming = false;
    // The timer sees settings from now on; one made since the clock was read
    // shows in the offset.
    bool moved = false;
    if (const int failure = clock_set_since_read(moved); failure != 0) return failure;
    if (moved) {
      end = WaitEnd::clock_set;
      return 0;
    }
    std::uint64_t expirations = 0;
    ssize_t got = 0;
    do {
      got = read(timer_fd_, &expirations, sizeof expirations);
    } while (got < 0 && errno == EINTR);
    if (got < 0 && errno != ECANCELED) return errno;
    if (const int failure = clock_set_since_read(moved); failure != 0) return failure;
    if (moved) {
      end = WaitEnd::clock_set;
      return 0;
    }
    if (got == static_cast<ssize_t>(sizeof expirations)) {
      end = WaitEnd::reached;
      return 0;
    }
    // Cancelled, and the clock not set: a resume from suspend. Armed again.
  }
}

int LinuxPlatform::clock_set_since_read(bool& moved) const {
  moved = false;
  if (!offset_known_) return 0;
  std::int64_t offset_ns = 0;
  if (const int failure = realtime_minus_boottime(offset_ns); failure != 0) return failure;
  const std::int64_t change = offset_ns - offset_at_read_ns_;
  moved = change > clock_set_threshold_ns || change < -clock_set_threshold_ns;
  return 0;
}

int LinuxPlatform::open_rtc() {
  rtc_fd_ = open("/dev/rtc0", O_RDWR | O_CLOEXEC | O_NOCTTY);
  return rtc_fd_ < 0 ? errno : 0;
}

int LinuxPlatform::write_rtc_from_clock() {
  if (rtc_fd_ < 0) return ENOENT;
  // The RTC counts whole seconds from the moment it is set: set it at the
  // next second boundary of the system clock, to that second.
  timespec now{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return errno;
  const timespec boundary{now.tv_sec + 1, 0};
  int failure = 0;
  do {
    failure = clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &boundary, nullptr);
  } while (failure == EINTR);
  if (failure != 0) return failure;
  std::tm broken{};
  const time_t second = boundary.tv_sec;
  if (gmtime_r(&second, &broken) == nullptr) return EOVERFLOW;  // the clock is local time: no zone applied
  rtc_time rtc{};
  rtc.tm_sec = broken.tm_sec;
  rtc.tm_min = broken.tm_min;
  rtc.tm_hour = broken.tm_hour;
  rtc.tm_mday = broken.tm_mday;
  rtc.tm_mon = broken.tm_mon;
  rtc.tm_year = broken.tm_year;
  rtc.tm_wday = broken.tm_wday;
  rtc.tm_yday = broken.tm_yday;
  if (ioctl(rtc_fd_, RTC_SET_TIME, &rtc) != 0) return errno;
  return 0;
}

int LinuxPlatform::open_state_directory(const char* path) {
  const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int failure = errno;
    close(fd);
    return failure;
  }
  close_if_open(state_directory_fd_);
  state_directory_fd_ = fd;
  return 0;
}

int LinuxPlatform::read_state_file(const char* name, std::string& content) {
  if (state_directory_fd_ < 0) return EBADF;
  return read_small_file(state_directory_fd_, name, largest_state_file, content);
}

int LinuxPlatform::replace_state_file(const char* name, std::string_view content) {
  if (state_directory_fd_ < 0) return EBADF;
  return replace_file_atomically(state_directory_fd_, name, content);
}

int LinuxPlatform::set_aside_state_file(const char* name, const char* new_name) {
  if (state_directory_fd_ < 0) return EBADF;
  if (renameat(state_directory_fd_, name, state_directory_fd_, new_name) != 0) return errno;
  return fsync(state_directory_fd_) == 0 ? 0 : errno;
}

// Standard error is the journal when $JOURNAL_STREAM names its device and
// inode; a terminal or a file gets nothing.
void LinuxPlatform::log_line(std::string_view line) {
  if (journal_ < 0) {
    journal_ = 0;
    const char* stream = std::getenv("JOURNAL_STREAM");
    struct stat status {};
    unsigned long long device = 0;
    unsigned long long inode = 0;
    if (stream != nullptr && std::sscanf(stream, "%llu:%llu", &device, &inode) == 2 && fstat(STDERR_FILENO, &status) == 0 &&
        status.st_dev == device && status.st_ino == inode) {
      journal_ = 1;
    }
  }
  if (journal_ == 0) return;
  std::string text(line);
  text += '\n';
  std::string_view rest = text;
  while (!rest.empty()) {
    const ssize_t written = write(STDERR_FILENO, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
}

ZoneFile LinuxPlatform::zoneinfo_file(const char* directory, std::string_view name) {
  return read_zoneinfo_file(directory, name);
}

}  // namespace scd
