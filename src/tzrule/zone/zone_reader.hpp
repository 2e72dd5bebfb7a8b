#pragma once
// Filling TimeZoneRule from a tz database zone name (Europe/Berlin): the
// zone's file is looked up under the zoneinfo directory ($TZDIR when set and
// not empty, else /usr/share/zoneinfo), and the POSIX TZ string at its end,
// which the tz database writes for the years after its last listed
// transition, is read as posix/posix_tz_reader.hpp describes.

#include <string_view>

#include "platform/platform.hpp"
#include "tzrule/rule_failure.hpp"
#include "tzrule/time_zone_rule.hpp"

namespace scd {

// A name that cannot serve ("unknown zone", "keeps no daylight-saving time",
// "has no rule for future years", ...) is the failure, with the name as its
// subject; `form` becomes zone_name when it serves.
// A name that may be looked up and whose file in the zoneinfo directory is
// a TZif file: "Poland", "NZ", "CET" name zones; "ESTEDT" names none.
bool names_zone_file(std::string_view name, Platform& platform);

RuleFailure read_zone_rule(TimeZoneRule& rule, std::string_view name, Platform& platform);

}  // namespace scd
