#pragma once
// What the daemon does with its parameter before the first pass, shared with
// seasonal-clock-plan so that both read a rule exactly alike: trim, read the
// rule (from the parameter, or else TZ, or else the defaults), check its
// ranges and that the cycle can serve it. `reading` is the clock the cycle
// starts from (the daemon's clock, the plan tool's --from): a zone's listed
// changes are judged from it on.

#include "daemon/parameter_text.hpp"
#include "platform/platform.hpp"
#include "tzrule/time_zone_rule.hpp"

namespace scd {

void read_rule_at_entry(const ParameterText& parameter, TrimmedCopy& copy, TimeZoneRule& rule, Platform& platform,
                        const WallTime& reading);

}  // namespace scd
