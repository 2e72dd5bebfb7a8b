/*
 * Splits a rule text at its first comma, reads both parts into the rule and checks the result.
 */
#include "tzrule/native/native_rule.hpp"

#include <algorithm>
#include <cstddef>

#include "tzrule/native/native_ranges.hpp"
#include "tzrule/native/rule_items.hpp"
#include "tzrule/native/zone_part.hpp"

namespace scd {

// rule = zone [, items]
RuleFailure read_native_rule(TimeZoneRule& rule, std::string_view text) {
  // Without a comma, find() gives npos, which min() turns into the text's length.
  const std::size_t comma = std::min(text.find(','), text.size());
  read_zone_part(rule, text.substr(0, comma));
  if (comma + 1 < text.size()) {
    // Positions count from 1: in "EST5EDT,3" the comma has index 7 and the item position 9.
    if (RuleFailure failure = read_rule_items(rule, {text.substr(comma + 1), comma + 2})) return failure;
  }
  return check_native_ranges(rule);
}

}  // namespace scd
