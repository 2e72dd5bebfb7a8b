#pragma once
// When in the year a rule's transition falls, in the words of the plan
// tool's output. A time of 24:00 or more, or below 00:00 (POSIX rules run
// from -167 to 167 hours), is said as the time of day on the day it falls:
//
//   {4, 1, 0, 3600}        "at 01:00 on the first Sunday of April"
//   {10, -1, 0, 7230}      "at 02:00:30 on the last Sunday of October"
//   {4, 0, 26, 3600}       "at 01:00 on 26 April"
//   {9, 1, 6, 86'400}      "at 00:00 on the day after the first Saturday of September"
//   {3, 4, 4, 180'000}     "at 02:00, 2 days after the fourth Thursday of March"
//   {10, -2, 0, -3600}     "at 23:00 on the day before the second-last Sunday of October"

#include "calendar/transition_date.hpp"
#include "plan/output_stream.hpp"

namespace scd {

// The month must be 1 .. 12, as the start-up checks make it.
void put_transition_words(OutputStream& out, const TransitionDate& date);

}  // namespace scd
