#pragma once
// Texts shared by the JSON and the human output.

#include <string>
#include <string_view>

#include "platform/platform.hpp"
#include "tzrule/time_zone_rule.hpp"

namespace scd {

// Tenths of an hour as a decimal with one place: 50 -> "5.0", -5 -> "-0.5".
std::string offset_text(std::int16_t tenths);

// The name's bytes as they are, for the JSON writer (which escapes them).
std::string_view name_text(const std::array<char, 3>& name);

// The name for a terminal, escaped as the error messages escape their texts:
// bytes outside 0x20 .. 0x7e, quotes and backslashes as \xNN.
// {'C', 0x1b, '\r'} -> "C\x1b\x0d"; {'E', 'S', 'T'} -> "EST".
std::string printable_name(const std::array<char, 3>& name);

// "1996-04-07 01:00:00.250"
std::string wall_time_text(WallTime time);

}  // namespace scd
