/*
 * Checks a finished rule one date at a time, the start before the end, and returns the first
 * failure found or an empty one. check_date hands outside the field names for the message, and
 * looks at the day only when the week selector is 0.
 */
#include "tzrule/native/native_ranges.hpp"

#include <cstdint>

namespace scd {

namespace {
RuleFailure outside(const char* field, std::int64_t value, std::int64_t lowest, std::int64_t highest,
                    const char* meaning) {
  if (value >= lowest && value <= highest) return {};
  return RuleFailure::formatted("%s %lld is outside %lld to %lld (%s)", field, static_cast<long long>(value),
                                static_cast<long long>(lowest), static_cast<long long>(highest), meaning);
}

struct DateFields {
  const char* month;
  const char* day;
  const char* time;
};

RuleFailure check_date(const TransitionDate& date, const DateFields& names) {
  if (RuleFailure failure = outside(names.month, date.month, 1, 12, "a month")) return failure;
  if (date.week == 0) {
    // The item's own range lets -9 to 0 through for this day, so EST5EDT,3,0,0 is refused only
    // here: START_DAY 0 is outside 1 to 31.
    if (RuleFailure failure = outside(names.day, date.day, 1, 31, "a day of the month, as the week selector is 0")) {
      return failure;
    }
  }
  return outside(names.time, date.time, 0, 86'399, "seconds after midnight");
}
}  // namespace

RuleFailure check_native_ranges(const TimeZoneRule& rule) {
  if (RuleFailure failure = check_date(rule.start, {"START_MONTH", "START_DAY", "START_TIME"})) return failure;
  return check_date(rule.end, {"END_MONTH", "END_DAY", "END_TIME"});
}

}  // namespace scd
