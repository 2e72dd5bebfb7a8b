#pragma once
// Setting the battery-backed clock from the system clock: the RTC counts
// whole seconds from the moment it is set, so it is set at the next whole
// second of the clock, to that second, broken down by the civil calendar.

#include <cstdint>

#include "platform/platform.hpp"
#include "platform/rtc_time.hpp"

namespace scd {

// The RTC's fields for the clock's second `second` (a count of WallTime).
RtcTime rtc_time_of(std::int64_t second);

// 0, ENOENT when the machine has no RTC, or the errno of the reading, the
// wait or the setting.
int write_rtc_from_clock(SystemClock& clock, Rtc& rtc);

}  // namespace scd
