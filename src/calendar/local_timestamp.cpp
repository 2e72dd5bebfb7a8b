#include "calendar/local_timestamp.hpp"

#include <cinttypes>
#include <cstdio>

#include "calendar/civil_time.hpp"

namespace scd {

std::array<char, 32> timestamp_text(WallTime time) {
  const CivilTime t = civil_time_of(time);
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%04" PRId64 "-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour,
                t.minute, t.second, static_cast<int>(t.nanosecond / 1'000'000));
  return text;
}

}  // namespace scd
