#pragma once
// The schedule of a tz database zone name (Europe/Berlin): the
// zone's file is looked up under the zoneinfo directory ($TZDIR when set and
// not empty, else /usr/share/zoneinfo). The offset changes the file lists
// come first, up to where the POSIX TZ string at its end takes over
// (zone_timeline.hpp); the string, which the tz database writes for the
// times after the file's last transition, is read as
// posix/posix_tz_reader.hpp describes. A file that tells nothing after its
// last transition (version 1, an empty string) gives its changes alone,
// named by its own standard and daylight types.
//
// For example, as tzdata 2025b has them:
//   Europe/Berlin       its changes up to 1995, then CET-1CEST,M3.5.0,M10.5.0/3
//   Africa/Casablanca   its changes up to 2087 (Ramadan each year), then <+01>-1 for good
//   Asia/Tokyo          nothing to do: no change after 1951, and JST-9 keeps no daylight-saving time
//   /usr/share/zoneinfo/Europe/Berlin   as Europe/Berlin; a path that resolves outside the
//                       directory is refused
//
// A zone with no change after the reading (the clock at which the cycle
// starts), neither a listed change nor a yearly rule with daylight-saving
// time, has nothing to do: its rule says why (RuleReading::nothing_ahead),
// and the daemon waits for the zone's file to change.

#include <string_view>

#include "calendar/wall_time.hpp"
#include "tzrule/listed_changes.hpp"
#include "tzrule/rule_failure.hpp"
#include "tzrule/rule_reading.hpp"
#include "tzrule/zone/tzif_reader.hpp"
#include "tzrule/zone/zone_file.hpp"

namespace scd {

// The schedule of the zone `name` names (its listed changes, its times
// and yearly rule), its file's POSIX string, and the form zone_name. The zone's file is read once. A name
// that names no TZif file of the directory is the failure ("unknown zone"),
// and so is a zone that cannot serve (a rule its file's last change
// disagrees with, day-of-year dates, ...), with the name as the subject. `found`,
// when given, tells whether the name named a TZif file at all: a word
// (Poland, NZ, CET name zones; ESTEDT names none) that does not is read
// otherwise.
RuleFailure read_zone_rule(RuleReading& read, std::string_view name, ZoneSource& zones, const WallTime& reading,
                           bool* found = nullptr);

// What may be looked up as a zone name, so that a name can never reach a
// file outside the zoneinfo directory by its spelling:
//
//   name      = component {/ component}     at most 255 characters
//   component = (letter | digit | _ | - | +) {letter | digit | _ | - | +}
//
// so no component is empty, "." or "..", or begins with ".", and the name
// never begins with "/".
// Empty when the name may be looked up, else why not.
RuleFailure zone_name_problem(std::string_view name);

}  // namespace scd
