#pragma once
// Texts that read as something the user did not mean are refused, with what
// to write instead; their shapes are decided once, by text_form_of
// (rule_form.hpp):
//
//   -x                      no such option
//   JST-9, IST-5:30         a POSIX string without daylight saving: nothing to do
//   xyz, 123, abc,, x<y>z9  not a rule: the three forms shown
//   Europe/Paris,, CET,     a zone name takes no items: Europe/Paris, CET offered
//   Berlin,                 no zone of that name: Europe/Berlin offered
//   EST5EDT\x1b[31mRED      a control character: EST5EDT offered
//   London                  no zone of that name: Europe/London offered
//   Europe                  a folder of zones: one of them offered
//   CET-1CEST, WGT0300WGST  a POSIX string without dates: CET-1CEST,M3.5.0,M10.5.0/3 offered (hhmm
//                           offsets written hh:mm)
//   CET-1CEST,3,-1,0,...    POSIX names before native items: the native reading CET-1CES,3,-1,0,... offered
//
// A word of letters only (no comma, no digit) that names no zone's file is
// native only as six upper-case letters (ESTEDT).
// The zone files are searched for offers only here, once a text is refused.

#include <string_view>

#include "tzrule/rule_failure.hpp"
#include "tzrule/rule_form.hpp"
#include "tzrule/zone/zone_file.hpp"

namespace scd {

// Nothing when `text` (not empty, trimmed) reads as `form` says, as meant:
// the readers ask only of the shapes they do not read themselves, and of a
// word that named no zone's file (ESTEDT is native).
RuleFailure refusal_of_text(std::string_view text, const TextForm& form, ZoneSource& zones);

// The refusal of a text that begins with "-", as an option the programs do
// not have; it reads nothing, so the daemon tells it before anything else.
RuleFailure refusal_of_option(std::string_view text);

}  // namespace scd
