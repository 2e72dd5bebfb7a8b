#pragma once
// The rule in one phrase, for the daemon's log at start and when its zone
// changes:
//
//   "daylight time from the last Sunday of March at 02:00:00 to the last
//    Sunday of October at 03:00:00, shift 3600 s"
//   "the changes the zone lists up to 2027-03-14 02:00:00, then no more"

#include <cstdint>
#include <string>

#include "tzrule/time_zone_rule.hpp"

namespace scd {

// The zone's listed changes come first when some lie after `now` (seconds
// of the clock).
std::string rule_in_brief(const TimeZoneRule& rule, std::int64_t now);

}  // namespace scd
