#pragma once
// The real clock and its offset from the boot clock, read together.

#include <ctime>

#include "calendar/wall_time.hpp"

namespace scd {

// A reading of either clock, the real or the boot clock, in WallTime's two parts.
inline WallTime reading_of(const timespec& time) { return {time.tv_sec, static_cast<std::int32_t>(time.tv_nsec)}; }

struct RealAndOffset {
  WallTime real;
  ClockOffset offset;  // CLOCK_REALTIME minus CLOCK_BOOTTIME
};

// Reads the real clock between two readings of the boot clock, again until
// the two lie within a millisecond (else the narrowest of a few tries), and
// takes the boot clock at their middle: a reader held up between its reads
// would otherwise take the delay for a setting of the clock. `read` is
// clock_gettime, or a stand-in.
int read_real_and_offset(RealAndOffset& reading, int (*read)(clockid_t, timespec*) = clock_gettime);

}  // namespace scd
