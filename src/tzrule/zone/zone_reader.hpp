#pragma once
// Filling TimeZoneRule from a tz database zone name (Europe/Berlin): the
// zone's file is looked up under the zoneinfo directory ($TZDIR when set and
// not empty, else /usr/share/zoneinfo). The offset changes the file lists
// come first (tzif_changes.hpp); the POSIX TZ string at its end, which the
// tz database writes for the years after the last of them, is read as
// posix/posix_tz_reader.hpp describes and follows them.
//
//   Europe/Berlin       its changes up to 2037, then CET-1CEST,M3.5.0,M10.5.0/3
//   Africa/Casablanca   its changes up to 2087 (Ramadan each year), then <+01>-1 for good
//   Asia/Tokyo          refused: no change after 1951, and JST-9 keeps no daylight-saving time
//   /usr/share/zoneinfo/Europe/Berlin   as Europe/Berlin; a path that resolves outside the
//                       directory is refused
//
// A zone is refused only when it has no change after the reading (the clock
// at which the cycle starts): neither a listed change nor a yearly rule with
// daylight-saving time.

#include <string_view>

#include "platform/platform.hpp"
#include "tzrule/rule_failure.hpp"
#include "tzrule/time_zone_rule.hpp"

namespace scd {

// Where zone files are looked up: $TZDIR when set and not empty, else
// /usr/share/zoneinfo.
const char* zoneinfo_directory(Platform& platform);

// A name that may be looked up and whose file in the zoneinfo directory is
// a TZif file: "Poland", "NZ", "CET" name zones; "ESTEDT" names none.
bool names_zone_file(std::string_view name, Platform& platform);

// A name that cannot serve ("unknown zone", "keeps no daylight-saving time",
// "has no rule for future years", ...) is the failure, with the name as its
// subject; `form` becomes zone_name when it serves.
RuleFailure read_zone_rule(TimeZoneRule& rule, std::string_view name, Platform& platform, const WallTime& reading);

}  // namespace scd
