#pragma once
#include <cstdint>

#include "calendar/civil.hpp"
#include "platform/platform.hpp"

namespace scd {

// Moves a clock record's time of day by `shift` seconds: seconds, then
// minutes, then hours, with their carries and borrows. An hour that leaves
// 0 .. 23 carries into the date, so the record always moves by exactly the
// shift. Everything else, the nanoseconds included, stays as it was.
ClockRecord shift_clock_record(ClockRecord record, std::int16_t shift);

// Reads the clock, shifts it by `shift` seconds (positive moves it forward)
// and sets it. A failed read or set raises the error condition with code 11;
// nothing is set after a failed read.
void CHANGE_TIME(Platform& platform, std::int16_t shift);

}  // namespace scd
