#pragma once
// Spans of the local clock, from a reading to an instant:
//
//   seconds_until({7200 - 2, 600'000'000}, 7200)   2   (01:59:58.600 to 02:00:00: rounded up)
//   seconds_until({7200, 0}, 7200)                 0
//   duration_text(18'752'400)                      "217 d 01:00:00"
//   duration_text(-79'200)                         "-0 d 22:00:00"

#include <array>
#include <cstdint>

#include "calendar/wall_time.hpp"

namespace scd {

// Whole seconds from `from` until the clock reads `instant`, rounded up, so
// that a wait of that many seconds never ends before the instant.
std::int64_t seconds_until(WallTime from, std::int64_t instant);

// A span as days and a time of day, NUL-terminated: "0 d 00:00:10".
std::array<char, 32> duration_text(std::int64_t seconds);

}  // namespace scd
