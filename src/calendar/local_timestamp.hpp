#pragma once
// A wall time as the programs write it, to the millisecond (cut, never
// rounded): {828'838'800, 250'000'000} is "1996-04-07 01:00:00.250". A year
// outside 0 .. 9999 (a clock stepped past 9999-12-31) is written in full:
// "10000-01-01 00:30:00.000".

#include <array>

#include "platform/wall_time.hpp"

namespace scd {

// NUL-terminated; the first 19 characters are the time to the second.
std::array<char, 32> timestamp_text(WallTime time);

}  // namespace scd
