#pragma once
// What a person is told of a rule beyond its twelve fields: the names in
// full and the offsets from UTC, taken from the text that was read (the
// rule's three-character fields keep only the names' first characters, its
// offset tenths of an hour):
//
//   EST5EDT,4,1,0,3600,10,-1,0,7200,3600   "EST" UTC-05:00, "EDT" UTC-04:00 (the fields)
//   CET-1CEST,M3.5.0,M10.5.0/3             "CET" UTC+01:00, "CEST" UTC+02:00
//   <+1245>-12:45<+1345>,M9.5.0/2:45,M4.1.0/3:45
//                                          "+1245" UTC+12:45, "+1345" UTC+13:45
//   Europe/Berlin                          as its file's rule, CET-1CEST,M3.5.0,M10.5.0/3
//
// A POSIX offset is west of UTC, so its sign turns round: CET-1 is UTC+01:00.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.hpp"
#include "tzrule/time_zone_rule.hpp"

namespace scd {

struct RuleNames {
  std::string std_name;          // any bytes
  std::string dst_name;          // any bytes
  std::int32_t std_utc_offset;   // seconds east of UTC, -359'640 .. 359'640
  std::int32_t dst_utc_offset;   // std_utc_offset + the shift
  std::string zone_rule;         // a zone's POSIX string; empty for the other forms
};

// The names and offsets of the three-character fields.
RuleNames names_of_fields(const TimeZoneRule& rule);

// `text` is the rule text the rule was read from; a zone's file is read again
// through `platform`. Where the text says nothing that fits the rule, the
// fields speak.
RuleNames rule_names(const TimeZoneRule& rule, std::string_view text, Platform& platform);

}  // namespace scd
