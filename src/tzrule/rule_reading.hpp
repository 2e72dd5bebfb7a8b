#pragma once
// What the reading of a rule text gives: the rule, the form the text was
// in, and what a person is told of it beyond the rule's three-character
// name fields:
//
//   EST5EDT,4,1,0,3600,10,-1,0,7200,3600   native, "EST" and "EDT" (the fields)
//   CET-1CEST,M3.5.0,M10.5.0/3             posix_tz, "CET" and "CEST"
//   Europe/Berlin                          zone_name, "CET" and "CEST", its file's CET-1CEST,M3.5.0,M10.5.0/3
//
// The offsets are the rule's: std_utc_offset, and std_utc_offset + shift.

#include <string>

#include "tzrule/rule_form.hpp"
#include "tzrule/time_zone_rule.hpp"

namespace scd {

struct RuleReading {
  TimeZoneRule rule = default_time_zone_rule;
  RuleForm form = RuleForm::native;
  std::string std_name;   // in full, any bytes; the three-character field where the text has no more
  std::string dst_name;   // as std_name
  std::string zone_rule;  // the POSIX string at the end of a zone's file that names the seasons; else empty
};

// The names of the rule's fields, as a person is told of a native rule.
void names_from_fields(RuleReading& read);

}  // namespace scd
