#include "calendar/time_span.hpp"

#include <charconv>
#include <cstring>

#include "calendar/civil_time.hpp"
#include "calendar/local_timestamp.hpp"

namespace scd {

// The instant is a whole second, so rounding up the span drops the fraction
// of the reading: from s + f (0 <= f < 1) to k the span k - s - f rounds up
// to k - s.
std::int64_t seconds_until(WallTime from, std::int64_t instant) { return instant - from.seconds; }

std::array<char, 32> duration_text(std::int64_t seconds) {
  const std::uint64_t magnitude =
      seconds < 0 ? 0 - static_cast<std::uint64_t>(seconds) : static_cast<std::uint64_t>(seconds);
  const auto per_day = static_cast<std::uint64_t>(seconds_per_day);
  std::array<char, 32> text{};
  char* at = text.data();
  if (seconds < 0) *at++ = '-';
  at = std::to_chars(at, text.data() + 20, magnitude / per_day).ptr;
  std::memcpy(at, " d ", 3);
  *write_time_of_day(at + 3, static_cast<std::int32_t>(magnitude % per_day)) = '\0';
  return text;
}

}  // namespace scd
