#pragma once
// The clock service: the only way the rest of the program reads or sets the
// clock or waits. Each call that the system refuses raises the error
// condition (code 11, status 11) with the system's reason, so no caller can
// go on after a failed read, set or delay.

#include <cstdint>

#include "platform/platform.hpp"

namespace scd {

// The largest delay one call accepts: 2'147'483 whole seconds.
constexpr std::int32_t longest_delay_milliseconds = 2'147'483'000;

WallTime read_clock(Platform& platform);

void set_clock(Platform& platform, const WallTime& time);

// Sleeps that many milliseconds; 0 or less returns at once. More than
// longest_delay_milliseconds raises the overflow condition.
void delay(Platform& platform, std::int32_t milliseconds);

}  // namespace scd
