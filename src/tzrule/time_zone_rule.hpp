#pragma once
// TimeZoneRule: the native form's record of a rule. The defaults, read
// from the rule text "EST5EDT,4,1,0,3600,10,-1,0,7200,3600" (default_rule_text):
//
//   {"EST", -18'000, "EDT", {4, 1, 0, 3600}, {10, -1, 0, 7200}, 3600}
//
//   EST at UTC-05:00 (std_utc_offset -18'000 s), daylight time EDT
//   from the first Sunday of April at 01:00 (start: month 4, week 1, day 0, time 3600)
//   to   the last Sunday of October at 02:00 (end: month 10, week -1, day 0, time 7200)
//   the clock moves 3600 s (shift): forward at the start, back at the end.
//
// The readers of the three forms (native/, posix/, zone/) check the ranges
// of what they read; the ranges below are those of every rule they give.
//
// The record is what the native form reads, and that form's input to the
// schedule (transition_schedule.hpp), which every reader gives.

#include <array>
#include <cstdint>
#include <string_view>

#include "calendar/transition_date.hpp"

namespace scd {

struct TimeZoneRule {
  std::array<char, 3> std_name;  // any bytes, blank-padded
  std::int32_t std_utc_offset;   // seconds east of UTC, -359'640 .. 359'640 (the native form's -99.9 .. +99.9 h)
  std::array<char, 3> dst_name;  // any bytes, blank-padded
  TransitionDate start;          // month 1 .. 12; time 0 .. 86'399 (native), -604'799 .. 604'799 (POSIX, zone)
  TransitionDate end;            // as start
  std::uint16_t shift;           // seconds, 0 .. 32'767

  bool operator==(const TimeZoneRule&) const = default;
};

// The built-in rule, for a text that is empty or writes some items only:
// its text, and the record it reads as.
inline constexpr char default_rule_text[] = "EST5EDT,4,1,0,3600,10,-1,0,7200,3600";
extern const TimeZoneRule default_time_zone_rule;

// The rule's two names, each fitted to its three-character field: the first
// three characters, blank-padded ("GMT" stays, "CEST" gives "CES", "X" gives
// "X  ").
void fit_names(TimeZoneRule& rule, std::string_view std_name, std::string_view dst_name);

}  // namespace scd
