#pragma once
// A native text that writes none of the date items runs on the built-in
// dates. A person is told so, with the dates, and with the zones whose
// names and standard offset the text has, when some have them:
//
//   GMT0BST       "GMT0BST writes no dates, so the built-in ones are used, daylight time from the first
//                  Sunday of April at 01:00:00 to the last Sunday of October at 02:00:00; Europe/London has
//                  these names and this offset, with changes March to October: write Europe/London to
//                  follow its dates"
//   IST-5:30IDT   the same, without a zone
//
// The plan shows it as its note, the daemon in its start line.

#include <string>
#include <string_view>

#include "tzrule/rule_reading.hpp"
#include "tzrule/zone/zone_file.hpp"

namespace scd {

// The note for `read` from the trimmed `text`; empty unless the text is in
// the native form and writes none of the eight date items (EST5EDT,
// EST5EDT, and EST5EDT,,,,,,,,,1800 get one; EST5EDT,3 does not). The
// zones' files are read only for such a text.
std::string items_left_out_note(std::string_view text, const RuleReading& read, ZoneSource& zones);

}  // namespace scd
