#include "daemon/serviceable_rule.hpp"

#include <algorithm>
#include <vector>

#include "calendar/transition_instant.hpp"
#include "runtime/civil_time.hpp"
#include "runtime/conditions.hpp"
#include "runtime/local_timestamp.hpp"

namespace scd {

namespace {
// Any 400 consecutive years repeat the calendar. The transitions of the
// years on each side are computed too, for those that a day outside the
// month or a time outside the day carries across New Year, and only the
// steps that begin within the 400 years are judged.
constexpr std::int32_t first_year = 2000;
constexpr std::int32_t last_year = 2399;

struct Instant {
  std::int64_t seconds;
  Transition transition;
};

const char* name_of(Transition which) { return which == Transition::start ? "start" : "end"; }

std::array<char, 24> text_of(std::int64_t seconds) { return timestamp_text(timestamp_of({seconds, 0})); }

[[noreturn]] void refuse(const char* why, const Instant& first, const Instant& second) {
  const auto first_text = text_of(first.seconds);
  const auto second_text = text_of(second.seconds);
  raise_unusable_rule("the rule cannot be served: %s (the %s at %.*s, then the %s at %.*s)", why, name_of(first.transition),
                      19, first_text.data(), name_of(second.transition), 19, second_text.data());
}
}  // namespace

void check_serviceable(const TimeZoneRule& rule) {
  std::vector<Instant> instants;
  instants.reserve(std::size_t{2} * (last_year - first_year + 3));
  for (std::int32_t year = first_year - 1; year <= last_year + 1; ++year) {
    for (const Transition which : {Transition::start, Transition::end}) {
      instants.push_back({transition_instant(year, transition_date(rule, which)), which});
    }
  }
  std::stable_sort(instants.begin(), instants.end(), [](const Instant& a, const Instant& b) { return a.seconds < b.seconds; });

  const std::int64_t shift = rule.shift;
  const std::int64_t judged_from = days_from_civil(first_year, 1, 1) * seconds_per_day;
  const std::int64_t judged_until = days_from_civil(last_year + 1, 1, 1) * seconds_per_day;
  for (std::size_t i = 1; i < instants.size(); ++i) {
    const Instant& before = instants[i - 1];
    const Instant& after = instants[i];
    if (before.seconds < judged_from || before.seconds >= judged_until) continue;
    if (after.seconds == before.seconds) refuse("start and end fall at the same instant", before, after);
    if (after.transition == before.transition) refuse("start and end change order between years", before, after);
    // How long the season between them lasts on the clock, moved by the
    // step of `before`; the day's pause after that step must end before it.
    const std::int64_t season = after.seconds - before.seconds - (before.transition == Transition::start ? shift : -shift);
    if (season <= 0) refuse("daylight time of zero length: the clock, moved forward, already reads the end", before, after);
    if (season <= seconds_per_day) {
      refuse(before.transition == Transition::start
                 ? "daylight time lasts no longer than the day's pause after the start"
                 : "standard time lasts no longer than the day's pause after the end",
             before, after);
    }
  }
}

}  // namespace scd
