#pragma once
// The schedule of a rule's transitions, as every reader's rule gives it: the
// changes its zone's file lists, held up to an instant, then a yearly rule,
// if any; the standard and daylight times with their full names and exact
// offsets. A worked example, <+0545>-5:45<+0645>,M3.5.0,M10.5.0 (a POSIX
// string, so no listed changes):
//
//   listed    none
//   standard  "+0545", UTC+05:45:  utc_offset 20'700 s east
//   daylight  "+0645", UTC+06:45:  utc_offset 24'300 s east (shift 3600 s)
//   yearly    start {3, -1, 0, 7200}: the last Sunday of March at 02:00, clocks forward by the shift
//             end   {10, -1, 0, 7200}: the last Sunday of October at 02:00, clocks back
//
// Where the native record keeps "+05" and -5.7 hours (three characters,
// tenths of an hour), the schedule keeps what the text wrote. And zones:
//
//   Europe/Berlin      listed: its changes up to 1995, held until 1995-10-29 01:00 UT;
//                      standard "CET" 3600 s, daylight "CEST" 7200 s; yearly M3.5.0 to M10.5.0/3
//   Africa/Casablanca  listed: its changes up to 2087 (Ramadan each year); standard "+01" 3600 s,
//                      daylight "+01" 3600 s (none); no yearly rule: +01 for good
//   EST5EDT            (native) listed none; "EST" -18'000 s, "EDT" -14'400 s; yearly {4, 1, 0, 3600}
//                      to {10, -1, 0, 7200}
//
// The schedule is walked in its order: first the listed changes
// (listed_changes.hpp) while they hold, then the yearly rule's transitions
// after held_until.

#include <cstdint>
#include <optional>
#include <string>

#include "calendar/transition_date.hpp"
#include "tzrule/listed_changes.hpp"
#include "tzrule/time_zone_rule.hpp"

namespace scd {

enum class Transition : std::uint8_t {
  start,  // daylight time begins: the clock moves forward by shift
  end,    // daylight time ends: the clock moves back by shift
};

// "start" or "end", as the step record and the messages name a transition.
const char* transition_name(Transition which);

// A time of the year: its full name (any bytes) and its offset.
struct SeasonTime {
  std::string name;
  std::int32_t utc_offset = 0;  // seconds east of UTC

  bool operator==(const SeasonTime&) const = default;
};

// The yearly rule's two transitions.
struct YearlyDates {
  TransitionDate start;  // standard to daylight time: the clock moves forward
  TransitionDate end;    // back

  const TransitionDate& date(Transition which) const { return which == Transition::start ? start : end; }
  bool operator==(const YearlyDates&) const = default;
};

struct TransitionSchedule {
  ListedChanges listed;  // none for a rule text
  // The yearly rule's times; for a zone without one, its own standard and
  // daylight time (the same offset when it keeps none).
  SeasonTime standard;
  SeasonTime daylight;
  std::optional<YearlyDates> yearly;  // after what listed holds; none: the last offset holds for good

  // The seconds the yearly rule moves the clock: daylight minus standard.
  std::int32_t shift() const { return daylight.utc_offset - standard.utc_offset; }
  // How far its transition moves the clock: +shift at the start, -shift at the end.
  std::int32_t signed_shift(Transition which) const { return which == Transition::start ? shift() : -shift(); }
  // The offset just before its transition: standard time before the start, daylight time before the end.
  std::int32_t offset_before(Transition which) const {
    return which == Transition::start ? standard.utc_offset : daylight.utc_offset;
  }

  bool operator==(const TransitionSchedule&) const = default;
};

// The latest of the listed changes, on the clock; none when it lists none.
std::optional<ListedChange> last_listed_change(const ListedChanges& listed);

// The schedule of a native record: its names of three characters, its
// offsets and yearly dates, no listed changes.
TransitionSchedule schedule_of(const TimeZoneRule& rule);

// The schedule of the built-in rule (default_time_zone_rule).
const TransitionSchedule& default_schedule();

// The schedule in the native record's fields, as the plan's JSON shows
// them: the names cut to three bytes, the yearly dates (the built-in ones
// where it has no yearly rule), the shift.
TimeZoneRule record_of(const TransitionSchedule& schedule);

}  // namespace scd
