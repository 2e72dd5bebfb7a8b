// scd-guest-clock: the test machine's clock as seconds since 1970, read and
// set with a 64-bit time_t (the guest's busybox has a 32-bit one on armhf,
// which cannot say 2038).
//   scd-guest-clock            prints the clock: SECONDS.NANOSECONDS
//   scd-guest-clock SECONDS    sets the clock to SECONDS.000000000
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

static_assert(sizeof(time_t) == 8, "time_t must be 64 bits wide");

int main(int argc, char** argv) {
  timespec clock{};
  if (argc == 1) {
    if (clock_gettime(CLOCK_REALTIME, &clock) != 0) return 1;
    std::printf("%lld.%09ld\n", static_cast<long long>(clock.tv_sec), clock.tv_nsec);
    return 0;
  }
  char* end = nullptr;
  clock.tv_sec = static_cast<time_t>(std::strtoll(argv[1], &end, 10));
  if (argc != 2 || end == argv[1] || *end != '\0') {
    std::fputs("usage: scd-guest-clock [SECONDS]\n", stderr);
    return 2;
  }
  if (clock_settime(CLOCK_REALTIME, &clock) != 0) {
    std::fprintf(stderr, "scd-guest-clock: cannot set the clock: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}
