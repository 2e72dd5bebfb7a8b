#pragma once
// Rules the cycle cannot serve. After each shift the daemon pauses a day, and
// it never makes a transition twice; a rule whose start and end come too
// close for that, or change order between years, would have it make only one
// of the two shifts in some years, so that the clock drifts by the shift.
// Checked over one whole 400-year Gregorian cycle, the period of the
// calendar and so of every rule:
//
//   EST5EDT,4,1,0,3600,4,1,0,7200,3600        start and end on the same day
//   AAA3BBB,M3.5.0/2,M3.5.1/2                 daylight time of one day: the pause swallows the end
//   AAA3BBB,M3.1.0/167,M3.2.0/0               daylight time of zero length
//   EST5EDT,3,-1,0,3600,3,0,28,7200,3600      the last Sunday of March against 28 March
//
// After a start at T the clock reads T + shift, and the pause ends a day
// later: the end must come after T + shift + 86'400 s. After an end at T the
// clock reads T - shift: the next start must come after T - shift + 86'400 s.
//
// A zone's listed changes are judged alike, each with its own shift: those
// after the reading, one after the other, and the last of them against the
// yearly rule's first transition after it and after what they hold. Two listed steps the same way
// (a zone that moves its standard offset) are no fault; changes before the
// reading are history and are not judged.

#include "calendar/wall_time.hpp"
#include "tzrule/transition_schedule.hpp"

namespace scd {

// Raises an unusable rule (status 2), saying why and naming the two
// transitions at fault with their instants, after "in <source>: " when a
// source is named:
//
//   EST5EDT,4,1,0,3600,4,1,0,7200,3600   the rule cannot be served: daylight time of zero length: the clock,
//                                        moved forward, already reads the end (the start at
//                                        2000-04-02 01:00:00, then the end at 2000-04-02 02:00:00)
//
// `reading`: the clock the cycle starts from.
void check_serviceable(const TransitionSchedule& schedule, const WallTime& reading, const char* source = nullptr);

}  // namespace scd
