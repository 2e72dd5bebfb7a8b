#pragma once
// TimeZoneRule: the daylight-saving rule of the process. The defaults, read
// from the rule text "EST5EDT,4,1,0,3600,10,-1,0,7200,3600":
//
//   EST at offset 5 h, daylight time EDT
//   from the 1st (start_week 1) Sunday (start_day 0) of April (start_month 4)
//        at 3600 s after midnight (start_time, 01:00)
//   to   the last (end_week -1) Sunday (end_day 0) of October (end_month 10)
//        at 7200 s after midnight (end_time, 02:00)
//   the clock moves 3600 s (shift): forward at the start, back at the end.
//
// A week selector of 0 makes the day field a day of the month.
//
// A rule read from a zone name also carries the offset changes the zone's
// file lists (listed_changes.hpp): those come first, and the twelve fields
// hold the yearly rule that follows the last of them.

#include <array>
#include <cstdint>
#include <string_view>

#include "calendar/transition_date.hpp"
#include "tzrule/listed_changes.hpp"
#include "tzrule/rule_form.hpp"

namespace scd {

struct TimeZoneRule {
  std::array<char, 3> std_name;  // any bytes, blank-padded
  std::int16_t std_offset;       // tenths of an hour, -999 .. 999 (-99.9 .. +99.9 h)
  std::array<char, 3> dst_name;  // any bytes, blank-padded
  std::uint16_t start_month;     // 1 .. 12 once checked
  std::int8_t start_week;        // -9 .. 9
  std::int8_t start_day;         // weekday -9 .. 9 (acts modulo 7), or day of month 1 .. 31 when start_week is 0
  std::int32_t start_time;       // seconds after midnight, 0 .. 86'399 once checked (-604'799 .. 604'799
                                 // in the POSIX and zone-name forms, carried into the days around)
  std::uint16_t end_month;       // as start_month
  std::int8_t end_week;          // as start_week
  std::int8_t end_day;           // as start_day
  std::int32_t end_time;         // as start_time
  std::uint16_t shift;           // seconds, 0 .. 32'767 once checked

  // Not one of the twelve: the form the rule text was in, which sets the
  // range check_rule allows for the times.
  RuleForm form = RuleForm::native;
  // Nor this: the zone's listed changes; none for the native and POSIX forms.
  ListedChanges listed = {};

  bool operator==(const TimeZoneRule&) const = default;
};

extern const TimeZoneRule default_time_zone_rule;

enum class Transition : std::uint8_t {
  start,  // daylight time begins: the clock moves forward by shift
  end,    // daylight time ends: the clock moves back by shift
};

// The four fields of one transition: start_month .. start_time or
// end_month .. end_time.
TransitionDate transition_date(const TimeZoneRule& rule, Transition which);

// How far the yearly rule's transition moves the clock: +shift at the
// start, -shift at the end.
std::int32_t signed_shift(const TimeZoneRule& rule, Transition which);

// "start" or "end", as the step record and the messages name a transition.
const char* transition_name(Transition which);

// A name fitted to its three-character field: the first three characters,
// blank-padded ("GMT" stays, "CEST" gives "CES", "X" gives "X  ").
std::array<char, 3> fit_name(std::string_view name);

}  // namespace scd
