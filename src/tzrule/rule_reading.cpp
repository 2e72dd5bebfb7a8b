/*
 * Copies the rule's two fixed-width name fields, blanks included, into the reading's strings.
 */
#include "tzrule/rule_reading.hpp"

namespace scd {

void names_from_fields(RuleReading& read) {
  read.std_name.assign(read.rule.std_name.data(), read.rule.std_name.size());
  read.dst_name.assign(read.rule.dst_name.data(), read.rule.dst_name.size());
}

}  // namespace scd
