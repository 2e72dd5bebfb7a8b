#pragma once
// The one writer of times and digits, for the journal and the plan tool:
//
//   timestamp_text({828'838'800, 250'000'000})       "1996-04-07 01:00:00.250"
//   write_timestamp(at, {828'838'800, 0}, false)      "1996-04-07 01:00:00"
//   write_time_of_day(at, 3661)                       "01:01:01"
//   write_digits(at, 7, 2)                            "07"
//
// Milliseconds are cut, never rounded. A year outside 0 .. 9999 (a clock
// stepped past 9999-12-31) is written in full: "10000-01-01 00:30:00.000".

#include <array>
#include <cstddef>
#include <cstdint>

#include "calendar/wall_time.hpp"

namespace scd {

// "YYYY-MM-DD HH:MM:SS", and ".mmm" when asked for, written at `at`, which
// has room for longest_timestamp bytes; returns the end of what it wrote.
constexpr std::size_t longest_timestamp = 32;  // "-32767-01-01 00:00:00.000" and room to spare
char* write_timestamp(char* at, WallTime time, bool milliseconds);

// NUL-terminated, to the millisecond; the first 19 characters are the time
// to the second.
std::array<char, longest_timestamp> timestamp_text(WallTime time);

// "hh:mm:ss" of a second of the day, 0 .. 86'399; returns the end.
char* write_time_of_day(char* at, std::int32_t second_of_day);

// `value` zero-filled to `width` digits (1 .. 10), value below 10^width;
// returns the end.
char* write_digits(char* at, std::uint32_t value, int width);

}  // namespace scd
