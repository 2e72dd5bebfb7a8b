#pragma once
#include <cstdint>

#include "platform/platform.hpp"
#include "runtime/civil_time.hpp"

namespace scd {

// Moves a clock record's time of day by `shift` seconds (a zone's listed
// change may move it by a day or more: -183'598 .. 183'598): seconds, then
// minutes, then hours, with their carries and borrows. The hours may leave
// 0 .. 23 (22:30 + 3600 s gives hours 23, 23:30 gives 24); compose() carries
// them into the date, so the clock always moves by exactly the shift.
// Everything else, the date and the nanoseconds included, stays as it was.
ClockRecord shift_clock_record(ClockRecord record, std::int32_t shift);

struct ClockStep {
  WallTime before;  // the clock as read
  WallTime after;   // the clock as set
};

// Reads the clock, shifts it by `shift` seconds (positive moves it forward)
// and sets it. A failed read or set raises the error condition with code 11;
// nothing is set after a failed read.
ClockStep change_time(Platform& platform, std::int32_t shift);

}  // namespace scd
