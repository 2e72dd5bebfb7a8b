#pragma once
// Spans of the local clock, from a reading to an instant:
//
//   seconds_until({7200 - 2, 600'000'000}, 7200)   2   (01:59:58.600 to 02:00:00: rounded up)
//   seconds_until({7200, 0}, 7200)                 0
//   duration_text(18'752'400)                      "217 d 01:00:00"
//   duration_text(-79'200)                         "-0 d 22:00:00"
//   utc_offset_text(3600)                          "UTC+01:00"
//   utc_offset_text(-14'393)                       "UTC-03:59:53"

#include <array>
#include <cstdint>

#include "calendar/wall_time.hpp"

namespace scd {

// Whole seconds from `from` until the clock reads `instant`, rounded up, so
// that a wait of that many seconds never ends before the instant.
std::int64_t seconds_until(WallTime from, std::int64_t instant);

// A span as days and a time of day, NUL-terminated: "0 d 00:00:10".
std::array<char, 32> duration_text(std::int64_t seconds);

// An offset from UTC, seconds east, NUL-terminated: hours of two digits or
// more, minutes, and seconds only when there are some.
std::array<char, 24> utc_offset_text(std::int32_t seconds_east);

}  // namespace scd
