#pragma once
#include <cstdint>

#include "platform/platform.hpp"

namespace scd {

struct ClockStep {
  WallTime before;  // the clock as read just before the step
  WallTime after;   // before + the shift, to the nanosecond
};

// Moves the clock by exactly `shift` seconds (positive moves it forward): in
// one step of the kernel by the shift, so no time is lost between a reading
// and a setting; where the kernel cannot, the clock is read and set to that
// reading plus the shift. A failed read or set raises the error condition
// with code 11; nothing is set after a failed read.
ClockStep change_time(Platform& platform, std::int32_t shift);

}  // namespace scd
