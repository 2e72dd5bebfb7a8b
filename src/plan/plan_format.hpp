#pragma once
// Texts shared by the JSON and the human output.

#include <string>
#include <string_view>

#include "platform/platform.hpp"
#include "tzrule/time_zone_rule.hpp"

namespace scd {

// Tenths of an hour as a decimal with one place: 50 -> "5.0", -5 -> "-0.5".
std::string offset_text(std::int16_t tenths);

std::string_view name_text(const std::array<char, 3>& name);

// "1996-04-07 01:00:00.250"
std::string wall_time_text(WallTime time);

}  // namespace scd
