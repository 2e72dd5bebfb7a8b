#include "platform/linux_platform.hpp"

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace scd {

const char* LinuxPlatform::environment_value(const char* name) { return std::getenv(name); }

int LinuxPlatform::read_clock(WallTime& now) {
  timespec ts{};
  if (clock_gettime(CLOCK_REALTIME, &ts) != 0) return errno;
  now.seconds = ts.tv_sec;
  now.nanoseconds = static_cast<std::int32_t>(ts.tv_nsec);
  return 0;
}

int LinuxPlatform::set_clock(const WallTime& time) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(time.seconds);
  ts.tv_nsec = time.nanoseconds;
  if (clock_settime(CLOCK_REALTIME, &ts) != 0) return errno;
  return 0;
}

int LinuxPlatform::delay_milliseconds(std::int32_t milliseconds) {
  if (milliseconds <= 0) return 0;
  timespec deadline{};
  if (clock_gettime(CLOCK_BOOTTIME, &deadline) != 0) return errno;
  deadline.tv_sec += milliseconds / 1000;
  deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1'000'000L;
  if (deadline.tv_nsec >= 1'000'000'000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1'000'000'000L;
  }
  // An absolute deadline makes a resumed wait end at the same instant.
  // clock_nanosleep returns the error itself rather than setting errno.
  int failure = 0;
  do {
    failure = clock_nanosleep(CLOCK_BOOTTIME, TIMER_ABSTIME, &deadline, nullptr);
  } while (failure == EINTR);
  return failure;
}

ZoneFile LinuxPlatform::zoneinfo_file(const char* directory, std::string_view name) {
  return read_zoneinfo_file(directory, name);
}

}  // namespace scd
