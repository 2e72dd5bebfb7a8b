/*
 * Checks a rule's start, then its end, then its shift, and raises the condition at the first value
 * out of range, so a message names one field. The tests all go through check_range(), whose bounds
 * are both inclusive.
 */
#include "tzrule/check_rule.hpp"

#include <cstdint>

#include "base/conditions.hpp"
#include "tzrule/rule_failure.hpp"

namespace scd {

namespace {
void check_range(const char* source, const char* field, std::int64_t value, std::int64_t lowest, std::int64_t highest,
                 const char* meaning) {
  if (value < lowest || value > highest) {
    raise_unusable_rule("%s%s %lld is outside %lld to %lld (%s)", source_prefix(source).c_str(), field,
                        static_cast<long long>(value),
                        static_cast<long long>(lowest), static_cast<long long>(highest), meaning);
  }
}

// POSIX times run from -167 to 167 hours from midnight of the rule's day.
constexpr std::int32_t largest_posix_time = 604'799;

// The first three names are those the message uses for the fields; the parameters ending in _value
// hold what is tested.
void check_transition(const char* source, const char* month, const char* day, const char* time, std::uint16_t month_value,
                      std::int8_t week_value, std::int8_t day_value, std::int32_t time_value, RuleForm form) {
  check_range(source, month, month_value, 1, 12, "a month");
  // With another week selector the day is not a day of the month, and it passes unchecked here.
  if (week_value == 0) check_range(source, day, day_value, 1, 31, "a day of the month, as the week selector is 0");
  if (form == RuleForm::native) {
    check_range(source, time, time_value, 0, 86'399, "seconds after midnight");
  } else {
    // The bound is 167:59:59, that is 167 * 3600 + 59 * 60 + 59 = 604'799, and a negative time
    // falls before the day's midnight.
    check_range(source, time, time_value, -largest_posix_time, largest_posix_time, "seconds from midnight of the day");
  }
}
}  // namespace

void check_rule(const TimeZoneRule& rule, const char* source) {
  check_transition(source, "START_MONTH", "START_DAY", "START_TIME", rule.start_month, rule.start_week, rule.start_day,
                   rule.start_time, rule.form);
  check_transition(source, "END_MONTH", "END_DAY", "END_TIME", rule.end_month, rule.end_week, rule.end_day, rule.end_time,
                   rule.form);
  check_range(source, "SHIFT", rule.shift, 0, 32'767, "seconds");
}

}  // namespace scd
