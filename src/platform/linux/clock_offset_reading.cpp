/*
 * Samples the two clocks up to twenty times and computes both results from the sample with the
 * narrowest bracket.
 */
#include "platform/linux/clock_offset_reading.hpp"

#include <cerrno>
#include <chrono>

namespace scd {

namespace {
constexpr std::chrono::nanoseconds good_bracket{std::chrono::milliseconds{1}};
constexpr int most_tries = 20;
}  // namespace

int read_real_and_offset(RealAndOffset& reading, int (*read)(clockid_t, timespec*)) {
  // The largest value, so that the first sample is taken however wide and the reading gets filled.
  std::chrono::nanoseconds narrowest = std::chrono::nanoseconds::max();
  for (int tries = 0; tries < most_tries && narrowest > good_bracket; ++tries) {
    timespec boot_before{};
    timespec real{};
    timespec boot_after{};
    if (read(CLOCK_BOOTTIME, &boot_before) != 0 || read(CLOCK_REALTIME, &real) != 0 ||
        read(CLOCK_BOOTTIME, &boot_after) != 0) {
      return errno;
    }
    const std::chrono::nanoseconds bracket = duration_of(reading_of(boot_after) - reading_of(boot_before));
    if (bracket < narrowest) {
      narrowest = bracket;
      reading.real = reading_of(real);
      // Boot 100.0000 s and 100.0004 s around real 500.0003 s: the middle is 100.0002 s, the
      // offset 400.0001 s.
      reading.offset = reading.real - (reading_of(boot_before) + bracket / 2);
    }
  }
  return 0;
}

}  // namespace scd
