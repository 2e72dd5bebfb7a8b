#include "daemon/rule_at_entry.hpp"

#include "transition/serviceable_rule.hpp"

namespace scd {

RuleAtEntry read_rule_at_entry(const ParameterText& parameter, TrimmedCopy& copy, Platform& platform,
                               const WallTime& reading) {
  trim_parameter(parameter, copy);
  RuleAtEntry entry{choose_rule_text(copy.bytes.data(), platform), {}};
  entry.read = read_serviceable_rule(entry.text, platform, reading);
  return entry;
}

RuleReading read_serviceable_rule(const RuleText& text, Platform& platform, const WallTime& reading) {
  RuleReading read = read_chosen_rule(text, platform, reading);
  // The built-in rule passes the checks: a refusal always has a text to name.
  check_serviceable(read.rule, reading, text.source.c_str());
  return read;
}

}  // namespace scd
