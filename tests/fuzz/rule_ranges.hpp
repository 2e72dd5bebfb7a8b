#pragma once
// The ranges every rule the readers give keeps (tzrule/time_zone_rule.hpp):
// times 0 .. 86'399 in the native form, -604'799 .. 604'799 in the POSIX and
// zone-name forms, which count them from midnight of the day.

#include <cstdint>

#include "tzrule/time_zone_rule.hpp"

namespace scd::fuzz {

inline bool rule_in_ranges(const TimeZoneRule& r, bool native) {
  const std::int32_t earliest = native ? 0 : -604'799;
  const std::int32_t latest = native ? 86'399 : 604'799;
  const auto date_ok = [&](const TransitionDate& date) {
    if (date.month < 1 || date.month > 12 || date.time < earliest || date.time > latest || date.week < -9 ||
        date.week > 9) {
      return false;
    }
    return date.week == 0 ? date.day >= 1 && date.day <= 31 : date.day >= -9 && date.day <= 9;
  };
  return date_ok(r.start) && date_ok(r.end) && r.shift <= 32'767 && r.std_utc_offset >= -359'640 &&
         r.std_utc_offset <= 359'640;
}

}  // namespace scd::fuzz
