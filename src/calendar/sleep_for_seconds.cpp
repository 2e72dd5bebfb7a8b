#include "calendar/sleep_for_seconds.hpp"

#include "runtime/checked_arithmetic.hpp"
#include "runtime/delay.hpp"

namespace scd {

void SLEEP_FOR_SECONDS(Platform& platform, std::int32_t seconds) {
  std::int32_t remaining = seconds;
  while (remaining > SLEEP_CHUNK_SECONDS) {
    delay(platform, SLEEP_CHUNK_SECONDS * 1000);
    remaining -= SLEEP_CHUNK_SECONDS;
  }
  delay(platform, checked_mul(remaining, std::int32_t{1000}, "the milliseconds of the last sleep"));
}

}  // namespace scd
