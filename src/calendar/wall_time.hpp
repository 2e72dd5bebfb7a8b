#pragma once
// The system clock as it stands, taken as local wall time: seconds since
// 1970-01-01 00:00:00 on the local calendar, plus the fraction.
// 1996-04-07 01:00:00.25 is {828'838'800, 250'000'000}.

#include <cstdint>

namespace scd {

constexpr std::int64_t nanoseconds_per_second = 1'000'000'000;

struct WallTime {
  std::int64_t seconds = 0;      // any value; 0 is 1970-01-01 00:00:00
  std::int32_t nanoseconds = 0;  // 0 .. 999'999'999
};

}  // namespace scd
