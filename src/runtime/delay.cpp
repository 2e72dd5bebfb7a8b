/*
 * Holds a delay to LONGEST_DELAY_MILLISECONDS before the platform sees it: 2'147'483'000 passes,
 * one more raises the overflow condition.
 */
#include "runtime/delay.hpp"

#include "runtime/conditions.hpp"

namespace scd {

void delay(Platform& platform, std::int32_t milliseconds) {
  if (milliseconds > LONGEST_DELAY_MILLISECONDS) raise_overflow_condition("a delay longer than 2147483000 ms");
  platform.delay_milliseconds(milliseconds);
}

}  // namespace scd
