#include "transition/next_transition.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "base/checked_arithmetic.hpp"
#include "calendar/civil_time.hpp"
#include "calendar/local_timestamp.hpp"
#include "calendar/transition_date.hpp"

namespace scd {

TransitionAt yearly_transition(const TransitionSchedule& schedule, Transition which, std::int64_t year) {
  return {which, transition_instant(year, schedule.yearly->date(which)), schedule.signed_shift(which)};
}

namespace {
constexpr Transition both[] = {Transition::end, Transition::start};  // on a tie the end comes first

// A whole-second instant is at or before the reading exactly when it is at
// or before the reading's whole second: what lies after that has not passed.
std::int64_t passed_up_to(WallTime reading) { return reading.seconds; }

std::int64_t year_of(std::int64_t seconds) { return civil_from_days(split_days(seconds).days).year; }

// The latest instant of the yearly transition `which` that the zone's listed
// changes still hold: its local time in the offset before it at held_until.
// Nothing when the yearly rule holds throughout.
std::optional<std::int64_t> held_for(const TransitionSchedule& schedule, Transition which) {
  const ListedChanges& listed = schedule.listed;
  if (!listed.held_until) return std::nullopt;
  // held_until lies inside the years of the clock (zone_timeline.hpp).
  return *listed.held_until + schedule.offset_before(which);
}

// How a search for the next transition ended without one.
enum class NoneAfter : std::uint8_t { past_year_9999, beyond_years_looked_at, no_change_left };

// The instants of one transition grow from year to year by at least 358
// days: a year, less the week by which a weekday rule can move.
constexpr std::int64_t least_yearly_gap = 300 * seconds_per_day;  // with room to spare

struct YearlyCandidate {
  TransitionAt at;
  std::int64_t year;
};

// One transition's first instant after `after`, in the years `first` to
// `last`. Since the instants grow, the search starts at `base` and goes back
// only while the year before could still lie after `after`, else forward.
std::optional<YearlyCandidate> first_of_after(const TransitionSchedule& schedule, Transition which, std::int64_t after,
                                              std::int64_t base, std::int64_t first, std::int64_t last) {
  std::int64_t year = std::max(base, first);
  if (year > last) return std::nullopt;
  TransitionAt found = yearly_transition(schedule, which, year);
  if (found.instant > after) {
    while (year > first && found.instant - least_yearly_gap > after) {
      const TransitionAt before = yearly_transition(schedule, which, year - 1);
      if (before.instant <= after) break;
      found = before;
      --year;
    }
    return YearlyCandidate{found, year};
  }
  while (++year <= last) {
    found = yearly_transition(schedule, which, year);
    if (found.instant > after) return YearlyCandidate{found, year};
  }
  return std::nullopt;
}

// The yearly rule's first transition after `after` and after what the
// listed changes hold, from the years of the reading, the one before and
// the two after: the earlier of the start and the end, on a tie the earlier
// year, then the end.
std::optional<TransitionAt> yearly_after(const TransitionSchedule& schedule, std::int64_t after, NoneAfter& none) {
  std::int64_t barred[2] = {after, after};
  for (std::size_t k = 0; k < 2; ++k) barred[k] = std::max(after, held_for(schedule, both[k]).value_or(after));
  const std::int64_t base_year = year_of(std::min(barred[0], barred[1]));
  const std::int64_t first = std::max(base_year - 1, std::int64_t{first_clock_year});
  const std::int64_t last = std::min(base_year + 2, std::int64_t{last_clock_year});
  std::optional<YearlyCandidate> next;
  for (std::size_t k = 0; k < 2; ++k) {
    const Transition which = both[k];
    const std::optional<YearlyCandidate> candidate = first_of_after(schedule, which, barred[k], base_year, first, last);
    if (!candidate) continue;
    if (!next || candidate->at.instant < next->at.instant ||
        (candidate->at.instant == next->at.instant && candidate->year < next->year)) {
      next = candidate;
    }
  }
  if (!next) {
    if (base_year + 2 > last_clock_year) none = NoneAfter::past_year_9999;
    return std::nullopt;
  }
  return next->at;
}

// The schedule's first transition after `after`: a listed change, else the
// yearly rule's after what they hold.
std::optional<TransitionAt> first_after(const TransitionSchedule& schedule, std::int64_t after, NoneAfter& none) {
  none = NoneAfter::beyond_years_looked_at;
  std::optional<TransitionAt> next;
  for (const ListedChange& change : schedule.listed.changes) {
    if (change.instant > after && (!next || change.instant < next->instant)) next = transition_of(change);
  }
  if (next) return next;
  if (!schedule.yearly) {
    none = NoneAfter::no_change_left;
    return std::nullopt;
  }
  return yearly_after(schedule, after, none);
}
}  // namespace

std::optional<TransitionAt> next_transition_if_any(const TransitionSchedule& schedule, WallTime reading,
                                                   std::optional<std::int64_t> made) {
  const std::int64_t now = passed_up_to(reading);
  const std::int64_t after = std::max(now, made.value_or(now));
  NoneAfter none{};
  const std::optional<TransitionAt> next = first_after(schedule, after, none);
  if (!next) {
    switch (none) {
      case NoneAfter::past_year_9999: raise_overflow("the year after 9999");
      case NoneAfter::no_change_left: return std::nullopt;
      case NoneAfter::beyond_years_looked_at: break;
    }
    raise_overflow("the next transition, which lies beyond the years looked at");
  }
  // A transition of 9999 that its time or day carries into the year 10000
  // has no four-digit year either.
  if (year_of(next->instant) > last_clock_year) raise_overflow("the year after 9999");
  return *next;
}

std::string nothing_left_in_words(const TransitionSchedule& schedule, WallTime reading) {
  const std::optional<ListedChange> last = last_listed_change(schedule.listed);
  const auto text = timestamp_text(WallTime{last ? last->instant : reading.seconds, 0});
  return "lists no change after " + std::string(text.data(), 19) + " and has no yearly rule";
}

TransitionAt next_transition(const TransitionSchedule& schedule, WallTime reading, std::optional<std::int64_t> made) {
  if (const std::optional<TransitionAt> next = next_transition_if_any(schedule, reading, made)) return *next;
  raise(ExitStatus::unusable_rule, "the zone %s: nothing left to do", nothing_left_in_words(schedule, reading).c_str());
}

bool set_back_since(const TransitionAt& made, WallTime reading) {
  // A record of the first format kept no shift (0 here): it counts as the
  // largest a step can have, offsets lying within -25 and +26 hours, so
  // that its repeated hour stays barred whatever the shift was.
  constexpr std::int64_t largest_shift = 183'598;
  std::int64_t shift = made.shift < 0 ? -std::int64_t{made.shift} : std::int64_t{made.shift};
  if (shift == 0) shift = largest_shift;
  return reading.seconds < made.instant - shift;
}

std::optional<std::int64_t> barred_up_to(const std::optional<TransitionAt>& made, WallTime reading) {
  if (!made || set_back_since(*made, reading)) return std::nullopt;
  return made->instant;
}

std::optional<TransitionAt> transition_at_instant(const TransitionSchedule& schedule, std::int64_t instant) {
  NoneAfter none{};
  const std::optional<TransitionAt> found =
      first_after(schedule, checked_sub<std::int64_t>(instant, 1, "the instant before a transition"), none);
  if (!found || found->instant != instant) return std::nullopt;
  return found;
}

MissedSteps missed_steps(const TransitionSchedule& schedule, std::int64_t made, WallTime reading) {
  const std::int64_t now = passed_up_to(reading);
  MissedSteps missed;
  NoneAfter none{};
  for (std::optional<TransitionAt> step = first_after(schedule, made, none); step && step->instant <= now;
       step = first_after(schedule, step->instant, none)) {
    missed.last = step;
    missed.shift = checked_add<std::int64_t>(missed.shift, step->shift, "the shifts of the missed transitions");
  }
  return missed;
}

}  // namespace scd
