#pragma once
// What the daemon does with its parameter before the first pass, shared with
// seasonal-clock-plan so that both read a rule exactly alike: trim, choose
// the rule text (the parameter, or else TZ, or else the defaults:
// rule_text.hpp), read it, and check that the cycle can serve it.
// `reading` is the clock the cycle starts from (the daemon's clock, the plan
// tool's --from): a zone's listed changes are judged from it on.

#include "daemon/parameter_text.hpp"
#include "daemon/rule_text.hpp"
#include "platform/platform.hpp"
#include "tzrule/rule_reading.hpp"

namespace scd {

struct RuleAtEntry {
  RuleText text;  // views into `copy` or the environment
  RuleReading read;
};

RuleAtEntry read_rule_at_entry(const ParameterText& parameter, TrimmedCopy& copy, Platform& platform,
                               const WallTime& reading);

// The rule of a chosen text, read and checked as at entry (the daemon reads
// its zone so again when the zone's file changes); a text that cannot serve
// raises the unusable-rule condition.
RuleReading read_serviceable_rule(const RuleText& text, Platform& platform, const WallTime& reading);

}  // namespace scd
