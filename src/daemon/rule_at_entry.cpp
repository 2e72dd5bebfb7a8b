#include "daemon/rule_at_entry.hpp"

#include <string>

#include "daemon/serviceable_rule.hpp"
#include "tzrule/check_rule.hpp"
#include "tzrule/parse_time_zone.hpp"

namespace scd {

void read_rule_at_entry(const ParameterText& parameter, TrimmedCopy& copy, TimeZoneRule& rule, Platform& platform,
                        const WallTime& reading) {
  trim_parameter(parameter, copy);
  parse_time_zone(rule, copy.bytes.data(), platform, reading);
  // The built-in rule passes the checks: a refusal always has a text to name.
  const std::string source = rule_text_of(copy.bytes.data(), platform).source;
  check_rule(rule, source.c_str());
  check_serviceable(rule, reading, source.c_str());
}

}  // namespace scd
