#pragma once
// The schedule of a POSIX TZ string (posix_tz_grammar.hpp):
//
//   standard, daylight  each name in full, with its offset's sign turned:
//                       seconds east of UTC (CET-1 gives 3600, <+1245>-12:45
//                       gives 45'900)
//   yearly              Mm.w.d/time: month m, week w (5 as -1, the last),
//                       weekday d, time in seconds (default 7200); Jn as its
//                       month and day (J60 is {3, 0, 1}); n as 1 January and n
//                       days after it; the grammar keeps them in their ranges
//
// The shift, daylight minus standard offset, is 1 .. 32'767 s. A daylight
// offset west of the standard one (IST-1GMT0,M10.5.0,M3.5.0/1) swaps the
// two transitions, the two names and the two offsets, so that the clock
// still moves forward at the start, at the same instants.
//
// CET-1CEST,M3.5.0,M10.5.0/3 gives "CET" 3600, "CEST" 7200, yearly {3, -1, 0, 7200} to {10, -1, 0, 10800}.

#include <string_view>

#include "tzrule/posix/posix_tz_grammar.hpp"
#include "tzrule/rule_failure.hpp"
#include "tzrule/rule_reading.hpp"
#include "tzrule/transition_schedule.hpp"

namespace scd {

// The schedule's times and yearly dates are written only when the string
// serves (its listed changes and the form are left as they are). The
// failure gives the reason and its position in `text`, no subject.
RuleFailure rule_from_posix_tz(std::string_view text, RuleReading& read);
// The same, of a string whose grammar is read (a zone file's, read once).
RuleFailure rule_from_posix_tz(PosixTz tz, RuleReading& read);

// When in a year a transition of the string falls.
TransitionDate transition_date_of(const PosixTransition& transition);

// A daylight offset west of the standard one: the "daylight" time is the
// winter one, so the names, the offsets and the transitions swap.
void order_seasons(PosixTz& tz);

// The standard and daylight times of a string whose seasons are in order:
// its names in full and offsets east of UTC; without daylight time, the
// standard time twice.
void seasons_of(const PosixTz& ordered, TransitionSchedule& schedule);

// As rule_from_posix_tz, for a rule text in the POSIX form: the failure
// names the string as its subject.
RuleFailure read_posix_tz(RuleReading& read, std::string_view text);

}  // namespace scd
