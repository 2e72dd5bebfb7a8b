#pragma once
#include <cstdint>

#include "platform/platform.hpp"

namespace scd {

// The seconds one chunk of the sleep spans: 2'147'483 s, the most a delay of
// 32-bit milliseconds can hold.
constexpr std::int32_t sleep_chunk_seconds = 2'147'483;

// Sleeps until the clock reads `from` + `seconds`, where `from` is the
// reading the seconds were counted from: in chunks that end at `from` plus
// each whole chunk, then the rest, which is waited for in every case, also
// for 0 or less (it returns at once). From 1996-01-15 09:30:00.250, 7'140'600
// seconds end at 1996-04-07 01:00:00.250 after three chunks and 698'151 s.
//
// Ends early with WaitEnd::clock_set when anyone sets the clock meanwhile:
// the instant it was waiting for then means nothing. A remainder whose
// milliseconds do not fit in 32 bits (-2'147'484 s or less) raises the
// overflow condition.
WaitEnd sleep_for_seconds(Platform& platform, std::int32_t seconds, WallTime from);

}  // namespace scd
