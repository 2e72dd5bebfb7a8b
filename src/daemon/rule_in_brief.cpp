/*
 * Words a rule as one phrase: the yearly rule alone, or the last listed change still ahead and
 * what follows it.
 */
#include "daemon/rule_in_brief.hpp"

#include <algorithm>

#include "calendar/local_timestamp.hpp"
#include "tzrule/rule_words.hpp"

namespace scd {

std::string rule_in_brief(const TimeZoneRule& rule, std::int64_t now) {
  const std::string start = transition_in_words(transition_date(rule, Transition::start));
  const std::string end = transition_in_words(transition_date(rule, Transition::end));
  std::string yearly = "daylight time from " + start + " to " + end + ", shift " + std::to_string(rule.shift) + " s";
  const auto& changes = rule.listed.changes;
  const auto last = std::max_element(changes.begin(), changes.end(), [](const ListedChange& a, const ListedChange& b) {
    return a.instant < b.instant;
  });
  // With no listed change max_element returns end(), so that test must come first. A last change
  // exactly at `now` counts as past.
  if (last == changes.end() || last->instant <= now) return yearly;
  const auto until = timestamp_text(WallTime{last->instant, 0});
  // The first 19 characters are the date and time to the second.
  return "the changes the zone lists up to " + std::string(until.data(), 19) + ", then " +
         (rule.listed.yearly_rule_follows ? yearly : std::string("no more"));
}

}  // namespace scd
