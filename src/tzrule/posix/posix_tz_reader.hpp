#pragma once
// Filling TimeZoneRule from a POSIX TZ string (posix_tz_grammar.hpp):
//
//   std_name, dst_name  the first three characters of each name, blank-padded
//   std_utc_offset      the standard offset with its sign turned, seconds east
//                       of UTC (CET-1 gives 3600, <+1245>-12:45 gives 45'900)
//   start, end          Mm.w.d/time: month m, week w (5 as -1, the last),
//                       weekday d, time in seconds (default 7200); Jn as its
//                       month and day (J60 is {3, 0, 1}); n as 1 January and n
//                       days after it; the grammar keeps them in their ranges
//   shift               standard offset minus daylight offset, 1 .. 32'767 s
//
// A daylight offset west of the standard one (IST-1GMT0,M10.5.0,M3.5.0/1)
// swaps the two transitions, the two names and the two offsets, so that the
// clock still moves forward at the start, at the same instants.
//
// CET-1CEST,M3.5.0,M10.5.0/3 gives {"CET", 3600, "CES", {3, -1, 0, 7200}, {10, -1, 0, 10800}, 3600}.

#include <string_view>

#include "tzrule/posix/posix_tz_grammar.hpp"
#include "tzrule/rule_failure.hpp"
#include "tzrule/rule_reading.hpp"
#include "tzrule/time_zone_rule.hpp"

namespace scd {

// The rule and the names in full are written only when the string serves
// (the rule's listed changes and the form are left as they are). The
// failure gives the reason and its position in `text`, no subject.
RuleFailure rule_from_posix_tz(std::string_view text, RuleReading& read);
// The same, of a string whose grammar is read (a zone file's, read once).
RuleFailure rule_from_posix_tz(PosixTz tz, RuleReading& read);

// When in a year a transition of the string falls.
TransitionDate transition_date_of(const PosixTransition& transition);

// A daylight offset west of the standard one: the "daylight" time is the
// winter one, so the names, the offsets and the transitions swap.
void order_seasons(PosixTz& tz);

// The names of a string whose seasons are in order, in full.
void names_in_full(const PosixTz& ordered, RuleReading& read);

// As rule_from_posix_tz, for a rule text in the POSIX form: the failure
// names the string as its subject.
RuleFailure read_posix_tz(RuleReading& read, std::string_view text);

}  // namespace scd
