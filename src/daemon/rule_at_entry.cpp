#include "daemon/rule_at_entry.hpp"

#include "daemon/serviceable_rule.hpp"
#include "tzrule/check_rule.hpp"
#include "tzrule/parse_time_zone.hpp"

namespace scd {

void read_rule_at_entry(const ParameterText& parameter, TrimmedCopy& copy, TimeZoneRule& rule, Platform& platform,
                        const WallTime& reading) {
  trim_parameter(parameter, copy);
  parse_time_zone(rule, copy.bytes.data(), platform, reading);
  check_rule(rule);
  check_serviceable(rule, reading);
}

}  // namespace scd
