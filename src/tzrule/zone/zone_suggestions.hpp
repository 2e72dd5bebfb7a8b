#pragma once
// What a refused text may have meant, from the zones of the tz database
// (zone_index.hpp):
//
//   London, london, Londn, EuropeLondon   Europe/London   (its last part, its whole name, one letter off)
//   new_york                              America/New_York
//   Europe                                a folder, such as Europe/Amsterdam
//   CET-1CEST (no dates)                  CET-1CEST,M3.5.0,M10.5.0/3, the rule of Europe/Berlin, ...
//
// Case, '_', '-' and blanks do not count in a comparison of names.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tzrule/posix/posix_tz_grammar.hpp"
#include "tzrule/zone/zone_file.hpp"

namespace scd {

// What a word that names no zone may mean: a zone inside the folder it
// names (Europe, America/Indiana), else the names whose last part or whole
// name it is, else those one letter off (two for words of eight or more), at
// most `most`; nothing when the directory has no index.
struct WordMeaning {
  std::string zone_in_folder;      // empty when no folder has the word's name
  std::vector<std::string> zones;  // when no folder has it; in the index's order
};
WordMeaning meaning_of_word(std::string_view word, ZoneSource& zones, std::size_t most);

// The full strings that zones write for the names and offsets of `head`, a
// POSIX string without dates, with the zones writing each; the string most
// zones write first.
struct RuleOfZones {
  std::string rule;
  std::vector<std::string> zones;  // in the index's order
};
std::vector<RuleOfZones> rules_completing(const PosixTz& head, ZoneSource& zones);

// The same for the zones whose POSIX string with dates `matches` takes.
std::vector<RuleOfZones> rules_matching(const std::function<bool(const PosixTz&)>& matches, ZoneSource& zones);

// A zone's name as a rule text that reads as that zone: EST5EDT alone would
// be the native form, so it is written :EST5EDT.
std::string as_rule_text(std::string_view zone);

// The zones as a message lists them, the zones of an area folder first:
// "A, B, C", with "and N other zones" for those beyond `most`.
std::string zone_list(std::vector<std::string> zones, std::size_t most);

}  // namespace scd
