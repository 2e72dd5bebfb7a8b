// scd-life-clock: the clocks of a life in the test machine (guest/lives.sh),
// read and set to the nanosecond, which busybox's date cannot:
//
//   scd-life-clock read          prints "real=NS mono=NS"
//   scd-life-clock set NS        sets CLOCK_REALTIME to NS, then prints as read
//   scd-life-clock move NS       moves CLOCK_REALTIME by NS (either way), then prints as read
//   scd-life-clock wait NS       sleeps until CLOCK_MONOTONIC reads NS
//
// "real" is CLOCK_REALTIME and "mono" CLOCK_MONOTONIC at the same moment:
// the middle of the two monotonic readings around the real one. The host's
// judge counts true time on the monotonic clock, which no setting moves.
//
// Exit status 1, with the reason on standard error, when a clock cannot be
// read or set; 2 for bad arguments. Linked statically, so that it runs in
// a bare test machine.

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr std::int64_t ns_per_second = 1'000'000'000;

std::int64_t ns_of(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * ns_per_second + t.tv_nsec; }

timespec timespec_of(std::int64_t ns) {
  std::int64_t seconds = ns / ns_per_second;
  std::int64_t rest = ns % ns_per_second;
  if (rest < 0) {
    rest += ns_per_second;
    --seconds;
  }
  timespec t{};
  t.tv_sec = static_cast<time_t>(seconds);
  t.tv_nsec = static_cast<long>(rest);
  return t;
}

bool read_clock(clockid_t id, std::int64_t& ns) {
  timespec t{};
  if (clock_gettime(id, &t) != 0) {
    std::fprintf(stderr, "scd-life-clock: cannot read a clock: %s\n", std::strerror(errno));
    return false;
  }
  ns = ns_of(t);
  return true;
}

// real=NS mono=NS, read together.
int print_pair() {
  std::int64_t before = 0;
  std::int64_t real = 0;
  std::int64_t after = 0;
  if (!read_clock(CLOCK_MONOTONIC, before) || !read_clock(CLOCK_REALTIME, real) || !read_clock(CLOCK_MONOTONIC, after))
    return 1;
  std::printf("real=%" PRId64 " mono=%" PRId64 "\n", real, before + (after - before) / 2);
  return 0;
}

int set_real(std::int64_t ns) {
  const timespec t = timespec_of(ns);
  if (clock_settime(CLOCK_REALTIME, &t) != 0) {
    std::fprintf(stderr, "scd-life-clock: cannot set the clock: %s\n", std::strerror(errno));
    return 1;
  }
  return print_pair();
}

bool number_of(const char* text, std::int64_t& value) {
  char* end = nullptr;
  errno = 0;
  const long long parsed = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0') return false;
  value = parsed;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::int64_t ns = 0;
  if (argc == 2 && std::strcmp(argv[1], "read") == 0) return print_pair();
  if (argc != 3 || !number_of(argv[2], ns)) {
    std::fprintf(stderr, "usage: scd-life-clock read | set NS | move NS | wait NS\n");
    return 2;
  }
  if (std::strcmp(argv[1], "set") == 0) return set_real(ns);
  if (std::strcmp(argv[1], "move") == 0) {
    std::int64_t real = 0;
    return read_clock(CLOCK_REALTIME, real) ? set_real(real + ns) : 1;
  }
  if (std::strcmp(argv[1], "wait") == 0) {
    const timespec until = timespec_of(ns);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
    return 0;
  }
  std::fprintf(stderr, "usage: scd-life-clock read | set NS | move NS | wait NS\n");
  return 2;
}
