#include "plan/plan_format.hpp"

#include <cstdio>
#include <cstdlib>

#include "runtime/civil_time.hpp"

namespace scd {

std::string offset_text(std::int16_t tenths) {
  const int magnitude = std::abs(static_cast<int>(tenths));
  char text[16];
  std::snprintf(text, sizeof text, "%s%d.%d", tenths < 0 ? "-" : "", magnitude / 10, magnitude % 10);
  return text;
}

std::string_view name_text(const std::array<char, 3>& name) { return {name.data(), name.size()}; }

std::string printable_name(const std::array<char, 3>& name) {
  std::string text;
  for (const char character : name) {
    const auto c = static_cast<unsigned char>(character);
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
      text += character;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      text += escaped;
    }
  }
  return text;
}

std::string wall_time_text(WallTime time) {
  const ClockRecord r = break_down(time);
  char text[48];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02d %02d:%02d:%02d.%03d", static_cast<long long>(r.year), r.month,
                r.day, r.hours, r.minutes, r.seconds, r.nanoseconds / 1'000'000);
  return text;
}

}  // namespace scd
