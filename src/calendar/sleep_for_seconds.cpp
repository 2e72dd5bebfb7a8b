#include "calendar/sleep_for_seconds.hpp"

#include "runtime/checked_arithmetic.hpp"
#include "runtime/clock.hpp"

namespace scd {

void sleep_for_seconds(Platform& platform, std::int32_t seconds) {
  std::int32_t remaining = seconds;
  while (remaining > sleep_chunk_seconds) {
    delay(platform, sleep_chunk_seconds * 1000);
    remaining -= sleep_chunk_seconds;
  }
  delay(platform, checked_mul(remaining, std::int32_t{1000}, "the milliseconds of the last sleep"));
}

}  // namespace scd
