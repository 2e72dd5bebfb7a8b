#include "calendar/time_span.hpp"

#include <cinttypes>
#include <cstdio>

#include "calendar/civil_time.hpp"

namespace scd {

// The instant is a whole second, so rounding up the span drops the fraction
// of the reading: from s + f (0 <= f < 1) to k the span k - s - f rounds up
// to k - s.
std::int64_t seconds_until(WallTime from, std::int64_t instant) { return instant - from.seconds; }

std::array<char, 32> duration_text(std::int64_t seconds) {
  const std::uint64_t magnitude = seconds < 0 ? 0 - static_cast<std::uint64_t>(seconds) : static_cast<std::uint64_t>(seconds);
  const std::uint64_t second_of_day = magnitude % static_cast<std::uint64_t>(seconds_per_day);
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%s%" PRIu64 " d %02" PRIu64 ":%02" PRIu64 ":%02" PRIu64, seconds < 0 ? "-" : "",
                magnitude / static_cast<std::uint64_t>(seconds_per_day), second_of_day / 3600, second_of_day / 60 % 60, second_of_day % 60);
  return text;
}

}  // namespace scd
