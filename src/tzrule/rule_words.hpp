#pragma once
// A transition of the rule in words, for the plan tool and the daemon's log:
//
//   {4, 1, 0, 3600}      "the first Sunday of April at 01:00:00"
//   {10, -1, 0, 7200}    "the last Sunday of October at 02:00:00"
//   {4, 0, 26, 3600}     "day 26 of April at 01:00:00"
//   {3, 4, 4, 180'000}   "the fourth Thursday of March at 02:00:00, 2 days later"

#include <string>

#include "calendar/transition_date.hpp"

namespace scd {

// The month must be 1 .. 12, as the start-up checks make it.
std::string transition_in_words(const TransitionDate& date);

// The words those are made of, for any wording of a transition:
const char* month_name(int month);  // "January" .. "December" for 1 .. 12
const char* weekday_name(int day);  // "Sunday" .. "Saturday" for 0 .. 6, any other value modulo 7
const char* ordinal_word(int n);    // "first" .. "ninth" for 1 .. 9

}  // namespace scd
