#include "transition/serviceable_rule.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/program_end.hpp"
#include "calendar/civil_time.hpp"
#include "calendar/local_timestamp.hpp"
#include "transition/next_transition.hpp"
#include "tzrule/rule_failure.hpp"

namespace scd {

namespace {
// Any 400 consecutive years repeat the calendar. The transitions of the
// years on each side are computed too, for those that a day outside the
// month or a time outside the day carries across New Year, and only the
// steps that begin within the 400 years are judged.
constexpr std::int32_t first_year = 2000;
constexpr std::int32_t last_year = 2399;

[[noreturn]] void refuse(const char* source, const char* why, const TransitionAt& first, const TransitionAt& second) {
  const auto first_text = timestamp_text(WallTime{first.instant, 0});
  const auto second_text = timestamp_text(WallTime{second.instant, 0});
  raise(ExitStatus::unusable_rule, "%sthe rule cannot be served: %s (the %s at %.*s, then the %s at %.*s)",
        source_prefix(source).c_str(), why, transition_name(first.transition), 19, first_text.data(),
        transition_name(second.transition), 19, second_text.data());
}

// How long the clock, moved by the step of `before`, shows the time between
// the two; the day's pause after that step must end before the second.
void check_pair(const char* source, const TransitionAt& before, const TransitionAt& after) {
  if (after.instant == before.instant) refuse(source, "start and end fall at the same instant", before, after);
  const std::int64_t season = after.instant - before.instant - before.shift;
  if (season <= 0)
    refuse(source, "daylight time of zero length: the clock, moved forward, already reads the end", before, after);
  if (season <= seconds_per_day) {
    refuse(source,
           before.transition == Transition::start ? "daylight time lasts no longer than the day's pause after the start"
                                                  : "standard time lasts no longer than the day's pause after the end",
           before, after);
  }
}

void check_yearly(const TransitionSchedule& schedule, const char* source) {
  std::vector<TransitionAt> instants;
  instants.reserve(std::size_t{2} * (last_year - first_year + 3));
  for (std::int32_t year = first_year - 1; year <= last_year + 1; ++year) {
    for (const Transition which : {Transition::start, Transition::end}) {
      instants.push_back(yearly_transition(schedule, which, year));
    }
  }
  std::stable_sort(instants.begin(), instants.end(),
                   [](const TransitionAt& a, const TransitionAt& b) { return a.instant < b.instant; });

  const std::int64_t judged_from = days_from_civil(first_year, 1, 1) * seconds_per_day;
  const std::int64_t judged_until = days_from_civil(last_year + 1, 1, 1) * seconds_per_day;
  for (std::size_t i = 1; i < instants.size(); ++i) {
    const TransitionAt& before = instants[i - 1];
    const TransitionAt& after = instants[i];
    if (before.instant < judged_from || before.instant >= judged_until) continue;
    if (after.instant != before.instant && after.transition == before.transition) {
      refuse(source, "start and end change order between years", before, after);
    }
    check_pair(source, before, after);
  }
}

// The listed changes after the reading, then the yearly rule's first
// transition after the last of them.
void check_listed(const TransitionSchedule& schedule, const WallTime& reading, const char* source) {
  std::optional<TransitionAt> before;
  for (const ListedChange& change : schedule.listed.changes) {
    if (change.instant <= reading.seconds) continue;
    const TransitionAt after = transition_of(change);
    if (before) check_pair(source, *before, after);
    before = after;
  }
  if (!before || !schedule.yearly) return;
  check_pair(source, *before, next_transition(schedule, {before->instant, 0}));
}
}  // namespace

void check_serviceable(const TransitionSchedule& schedule, const WallTime& reading, const char* source) {
  if (schedule.yearly) check_yearly(schedule, source);
  check_listed(schedule, reading, source);
}

}  // namespace scd
