#include "calendar/time_span.hpp"

#include <charconv>
#include <cstdio>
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

std::array<char, 24> utc_offset_text(std::int32_t seconds_east) {
  const std::int64_t east = seconds_east < 0 ? -std::int64_t{seconds_east} : seconds_east;
  const char sign = seconds_east < 0 ? '-' : '+';
  const auto hours = static_cast<long long>(east / 3600);
  const auto minutes = static_cast<int>(east / 60 % 60);
  std::array<char, 24> text{};
  if (east % 60 != 0) {
    std::snprintf(text.data(), text.size(), "UTC%c%02lld:%02d:%02d", sign, hours, minutes, static_cast<int>(east % 60));
  } else {
    std::snprintf(text.data(), text.size(), "UTC%c%02lld:%02d", sign, hours, minutes);
  }
  return text;
}

}  // namespace scd
