#pragma once
// The zone part of a native rule text, before its first comma:
//
//   AAA-1:30BBB
//   \_/\___/\_/
//   std_name "AAA", std_utc_offset 5400 (the offset -1.5 h, west of UTC positive, is UTC+01:30), dst_name "BBB"
//
//   zone   = std offset dst      std and dst the first and the last three characters
//   offset = [+|-]hours[:minutes]
//
// A zone part shorter than six characters leaves the names and the offset
// as they are. An hours or minutes text that cannot be read (not a decimal,
// or out of range) leaves its share as it is: no failure.

#include <cstdint>
#include <optional>
#include <string_view>

#include "tzrule/time_zone_rule.hpp"

namespace scd {

// Fills std_name, dst_name and std_utc_offset (a whole number of tenths of
// an hour, as the form writes it). An offset whose minutes carry it
// beyond 99.9 hours raises the overflow condition.
void read_zone_part(TimeZoneRule& rule, std::string_view zone);

// decimal = [blanks] [+|-] digits [. digits] [blanks]
// The value scaled by 10^places, cut toward zero to that many places, or
// nothing when the text is no such number or its magnitude exceeds `largest`.
std::optional<std::int32_t> read_decimal(std::string_view text, int places, std::int32_t largest);

}  // namespace scd
