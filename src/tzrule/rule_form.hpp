#pragma once
// The three forms of a rule text, told apart on the text chosen from the
// parameter or TZ:
//
//   zone name  :Europe/Berlin, or Europe/Berlin (no comma and a '/'), or a path
//              to a zone's file (/usr/share/zoneinfo/Europe/Berlin)
//   POSIX TZ   CET-1CEST,M3.5.0,M10.5.0/3 (M or J after the first or the second comma),
//              or <+1030>-10:30<+11>-11,M10.1.0,M4.1.0 (a quoted name first)
//   native     EST5EDT,4,1,0,3600,10,-1,0,7200,3600 (anything else)
//
// parse_time_zone also reads a word without a comma or a digit that names a
// zone's file as that zone (Poland, NZ, CET), and refuses texts that would
// read as something the user did not mean (text_refusal.hpp).

#include <cstdint>
#include <string_view>

namespace scd {

enum class RuleForm : std::uint8_t { native, posix_tz, zone_name };

RuleForm rule_form_of(std::string_view text);

// The zone name of a text in the zone-name form: the text without its ':'.
std::string_view zone_name_in(std::string_view text);

}  // namespace scd
