/*
 * Passes clock reads, clock settings and waits to the Platform and turns a non-zero result into an
 * error condition that names the operation.
 */
#include "runtime/clock.hpp"

#include "runtime/conditions.hpp"

namespace scd {

WallTime read_clock(Platform& platform) {
  WallTime now;
  if (const int failure = platform.read_clock(now); failure != 0) raise_error_condition("read the clock", failure);
  return now;
}

void set_clock(Platform& platform, const WallTime& time) {
  if (const int failure = platform.set_clock(time); failure != 0) raise_error_condition("set the clock", failure);
}

void delay(Platform& platform, std::int32_t milliseconds) {
  // Tested before the platform is called, so 2'147'483'001 ms raises the condition without any
  // sleep.
  if (milliseconds > longest_delay_milliseconds) raise_overflow_condition("a delay longer than 2147483000 ms");
  if (const int failure = platform.delay_milliseconds(milliseconds); failure != 0) {
    raise_error_condition("wait", failure);
  }
}

}  // namespace scd
