#pragma once
// The instant of a rule's transition in a year, as seconds of the local
// clock (the seconds of a WallTime). The last Sunday of October 1996 at 02:00,
// {10, -1, 0, 7200} in 1996, is 1996-10-27 02:00:00, 846'381'600.
//
// The time counts from midnight of the rule's day, so a time outside
// 0 .. 86'399 carries into the days before or after (M12.5.6/25 in 2039 is
// 2040-01-01 01:00), and a day outside its month counts from the 1st of the
// month (the fifth Sunday of a month that has four is in the next month).

#include <cstdint>

#include "calendar/transition_date.hpp"

namespace scd {

std::int64_t transition_instant(std::int64_t year, const TransitionDate& date);

}  // namespace scd
