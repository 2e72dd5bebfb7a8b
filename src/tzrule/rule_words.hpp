#pragma once
// The rule in words, for the plan tool and the daemon's log. A transition:
//
//   {4, 1, 0, 3600}      "the first Sunday of April at 01:00:00"
//   {10, -1, 0, 7200}    "the last Sunday of October at 02:00:00"
//   {4, 0, 26, 3600}     "day 26 of April at 01:00:00"
//   {3, 4, 4, 180'000}   "the fourth Thursday of March at 02:00:00, 2 days later"
//
// The whole rule in one phrase, for the log at start and when its zone
// changes:
//
//   "daylight time from the last Sunday of March at 02:00:00 to the last
//    Sunday of October at 03:00:00, shift 3600 s"
//   "the changes the zone lists up to 2027-03-14 02:00:00, then no more"
//   "the changes the zone lists up to 2026-06-28 02:00:00, then nothing: its
//    file tells nothing later"

#include <cstdint>
#include <string>

#include "calendar/transition_date.hpp"
#include "tzrule/transition_schedule.hpp"

namespace scd {

// The month must be 1 .. 12, as the start-up checks make it.
std::string transition_in_words(const TransitionDate& date);

// The zone's listed changes come first while they hold after `now` (seconds
// of the clock): up to held_until, on the clock (listed_changes.hpp).
std::string rule_in_brief(const TransitionSchedule& schedule, std::int64_t now);

// The words those are made of, for any wording of a transition:
const char* month_name(int month);  // "January" .. "December" for 1 .. 12
const char* weekday_name(int day);  // "Sunday" .. "Saturday" for 0 .. 6, any other value modulo 7
const char* ordinal_word(int n);    // "first" .. "ninth" for 1 .. 9

}  // namespace scd
