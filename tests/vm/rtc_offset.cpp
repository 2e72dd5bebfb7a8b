// scd-rtc-offset: how far the battery-backed clock lies from the system clock.
// The RTC counts whole seconds, so it is read (through sysfs, which works
// while another process holds /dev/rtc0 open) until its second changes; at
// that tick the RTC reads N.0 exactly, and the system clock is taken then:
//
//   rtc since_epoch=1712455202 offset_s=-0.012345 bracket_s=0.000800
//
// since_epoch: the RTC's new second, as seconds of its date and time (no
// zone: the machine's clocks keep local time); offset_s: the RTC minus the
// system clock at the tick (0 for an RTC set at a second boundary of the
// system clock to that second; -1 .. 0 for one set anywhere in the second);
// bracket_s: half the time between the last reading of the old second and the
// first of the new one, the uncertainty of offset_s.
//
// Exit status 1, with the reason on standard error, when the RTC cannot be
// read or does not tick within give_up_seconds.
//
// Linked statically, so that it runs in a bare test machine.

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr const char* since_epoch_path = "/sys/class/rtc/rtc0/since_epoch";
constexpr std::int64_t ns_per_second = 1'000'000'000;
constexpr std::int64_t give_up_seconds = 3;

std::int64_t read_ns(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * ns_per_second + ts.tv_nsec;
}

// One reading of the RTC; false when it cannot be read.
bool read_rtc(std::int64_t& seconds) {
  std::FILE* file = std::fopen(since_epoch_path, "r");
  if (file == nullptr) return false;
  const bool read = std::fscanf(file, "%" SCNd64, &seconds) == 1;
  std::fclose(file);
  return read;
}

}  // namespace

int main() {
  std::int64_t first = 0;
  if (!read_rtc(first)) {
    std::fprintf(stderr, "scd-rtc-offset: cannot read %s: %s\n", since_epoch_path, std::strerror(errno));
    return 1;
  }
  const std::int64_t give_up = read_ns(CLOCK_BOOTTIME) + give_up_seconds * ns_per_second;
  // The tick lies after the start of the last reading of the old second and
  // before the end of the first reading of the new one.
  std::int64_t old_started = read_ns(CLOCK_REALTIME);
  for (;;) {
    const std::int64_t started = read_ns(CLOCK_REALTIME);
    std::int64_t seconds = 0;
    if (!read_rtc(seconds)) {
      std::fprintf(stderr, "scd-rtc-offset: cannot read %s: %s\n", since_epoch_path, std::strerror(errno));
      return 1;
    }
    const std::int64_t ended = read_ns(CLOCK_REALTIME);
    if (seconds != first) {
      const std::int64_t tick = old_started + (ended - old_started) / 2;
      const std::int64_t offset = seconds * ns_per_second - tick;
      const std::int64_t bracket = (ended - old_started) / 2;
      std::printf("rtc since_epoch=%" PRId64 " offset_s=%.6f bracket_s=%.6f\n", seconds,
                  static_cast<double>(offset) / ns_per_second, static_cast<double>(bracket) / ns_per_second);
      return 0;
    }
    old_started = started;
    if (read_ns(CLOCK_BOOTTIME) > give_up) {
      std::fprintf(stderr, "scd-rtc-offset: the RTC did not tick within %" PRId64 " s\n", give_up_seconds);
      return 1;
    }
  }
}
