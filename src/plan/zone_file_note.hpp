#pragma once
// A native text that is also the name of a zone's file reads as the native
// form, as it always has; where the file changes the clock on other dates,
// the plan says so and names the text that follows the file:
//
//   EST5EDT   "EST5EDT is read as the native form (April to October); the zone
//              file EST5EDT changes the clock March to November: write :EST5EDT
//              to follow it"
//
// Only the plan tool looks: the daemon reads the text as it always has.

#include <string>
#include <string_view>

#include "platform/platform.hpp"
#include "tzrule/rule_reading.hpp"

namespace scd {

// The note for `read` from `text`, or empty; the zone's file is read once.
// `reading` is the clock the cycle starts at, as for the zone's own reading.
std::string zone_file_note(const RuleReading& read, std::string_view text, Platform& platform, const WallTime& reading);

}  // namespace scd
