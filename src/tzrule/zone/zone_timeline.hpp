#pragma once
// A zone file's timeline: the offset changes it lists, held up to the instant
// from which its footer gives the same offsets, then what the footer says of
// the times after it (listed_changes.hpp). From the files zic writes of
// tzdata 2025b:
//
//   Europe/Berlin (fat, changes to 2037)     changes to 1995-09-24, held until 1995-10-29 01:00 UT, then the rule
//   Europe/Berlin (slim, changes to 1996)    the same
//   America/Indiana/Petersburg (slim)        changes to 2007-03-11 (CST to CDT), held until 2007-11-04 06:00 UT:
//                                            its last transition, CDT to EST on 2007-11-04, keeps UTC-05:00
//   Africa/Casablanca                        changes to 2087, then +01 for good (<+01>-1)
//   right/Europe/Berlin (an empty footer)    changes to 2026-03-29, held until its last transition,
//                                            2026-06-28: nothing is told after it
//
// A file of version 1 has no footer: as an empty one.

#include <cstdint>
#include <optional>

#include "tzrule/listed_changes.hpp"
#include "tzrule/rule_failure.hpp"
#include "tzrule/transition_schedule.hpp"
#include "tzrule/zone/tzif_reader.hpp"

namespace scd {

// What a zone's footer says of the times after its file's last transition.
struct ZoneFuture {
  enum class Kind : std::uint8_t {
    yearly,      // a rule with daylight-saving time
    one_offset,  // one UT offset for good
    unknown,     // nothing: an empty footer, or a file of version 1
  };
  Kind kind = Kind::unknown;
  YearlyDates dates{};               // yearly: the footer's dates
  std::int32_t offset = 0;           // one_offset: seconds east of UT; yearly: standard time's
  std::int32_t daylight_offset = 0;  // yearly: daylight time's, seconds east of UT
};

// The future of a footer whose yearly rule `schedule` holds.
ZoneFuture yearly_future(const TransitionSchedule& schedule);

// The footer's UT offset at UT instant `ut`; nothing when it tells none
// (unknown, or a yearly rule at an instant outside the years 1 .. 9999).
std::optional<std::int32_t> future_offset_at(const ZoneFuture& future, std::int64_t ut);

// The timeline of `file` (read without failure) with its footer's
// `future`: its changes up to held_until, counted and digested, those
// within the years 1 .. 9999 of the local clock kept, and what follows them;
// held_until within those years too.
// The failure: a footer that does not give the offset the file lists last,
// which would move the clock wrongly after it (the tz database never writes one).
RuleFailure zone_timeline(const TzifFile& file, const ZoneFuture& future, ListedChanges& listed);

// The zone's own standard and daylight time types, for a file whose footer
// names none: the last standard type its transitions lead to (else the
// last type), and the last daylight type, if any, at another offset; a
// daylight type behind the standard one (Europe/Dublin's GMT in winter)
// swaps with it, as a footer's seasons do.
struct ZoneTypes {
  TzifType standard{};
  std::optional<TzifType> daylight;
};
ZoneTypes zone_types(const TzifFile& file);

}  // namespace scd
