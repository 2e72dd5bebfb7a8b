/*
 * Turns a span of seconds into absolute deadlines counted from one reading, so a late wake-up adds
 * nothing to later chunks.
 */
#include "calendar/sleep_for_seconds.hpp"

#include "runtime/checked_arithmetic.hpp"
#include "runtime/clock.hpp"

namespace scd {

WaitEnd sleep_for_seconds(Platform& platform, std::int32_t seconds, WallTime from) {
  std::int32_t remaining = seconds;
  WallTime chunk_end = from;
  while (remaining > sleep_chunk_seconds) {
    chunk_end.seconds += sleep_chunk_seconds;
    if (wait_for_clock(platform, chunk_end) == WaitEnd::clock_set) return WaitEnd::clock_set;
    remaining -= sleep_chunk_seconds;
  }
  // The product is dropped and just the overflow check counts; after the loop, only a negative
  // remainder can fail it.
  checked_mul(remaining, std::int32_t{1000}, "the milliseconds of the last sleep");
  return wait_for_clock(platform, {chunk_end.seconds + remaining, from.nanoseconds});
}

}  // namespace scd
