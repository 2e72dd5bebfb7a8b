#pragma once
// Reading a local time written as the programs write it:
//
//   1996-01-15 09:30:00        seconds 821'698'200
//   1996-01-15T09:30:00.250    the same and 250 ms (a T may stand for the blank)
//
// time = YYYY "-" MM "-" DD (" " | "T") hh ":" mm ":" ss ["." mmm]
// a real date of the years 1 .. 9999 and a time of 00:00:00 .. 23:59:59.

#include <optional>
#include <string_view>

#include "calendar/wall_time.hpp"

namespace scd {

std::optional<WallTime> read_local_time_text(std::string_view text);

}  // namespace scd
