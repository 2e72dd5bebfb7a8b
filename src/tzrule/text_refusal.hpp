#pragma once
// Texts that read as something the user did not mean are refused, with what
// to write instead:
//
//   -x            no such option
//   JST-9, UTC0   a POSIX string without daylight saving: nothing to do
//   xyz, 123      not a rule (short texts: the three forms shown)
//   London        no zone of that name: Europe/London offered
//   Europe        a folder of zones: one of them offered
//   CET-1CEST     a POSIX string without dates: CET-1CEST,M3.5.0,M10.5.0/3 offered
//
// A word of letters only (no comma, no digit) that names no zone's file is
// native only as six upper-case letters (ESTEDT). A string that reads as a
// POSIX string with daylight saving but no dates is refused when its names
// are longer than three letters or quoted, or it writes a daylight offset
// (CET-1CEST, EST5EDT4, <+03>-3<+04>); EST5EDT and CET-1CES stay native.
// The zone files are searched for offers only here, once a text is refused.

#include <string_view>

#include "platform/platform.hpp"
#include "tzrule/rule_failure.hpp"
#include "tzrule/rule_form.hpp"

namespace scd {

// Nothing when `text` (not empty, trimmed) reads in `form` as meant.
RuleFailure refusal_of_text(std::string_view text, RuleForm form, Platform& platform);

}  // namespace scd
