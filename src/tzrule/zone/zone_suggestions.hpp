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
#include <string>
#include <string_view>
#include <vector>

#include "tzrule/posix/posix_tz_grammar.hpp"
#include "tzrule/zone/zone_file.hpp"
#include "tzrule/zone/zone_index.hpp"

namespace scd {

// The names whose last part or whole name is `word`; when none is, those
// one letter off (two for words of eight or more): at most `most`.
std::vector<std::string_view> zones_named_like(std::string_view word, const ZoneIndex& index, std::size_t most);

// A zone inside the folder `word` names (Europe, America/Indiana), or empty
// when no folder has that name.
std::string_view zone_in_folder(std::string_view word, const ZoneIndex& index);

// The full strings that zones write for the names and offsets of `head`, a
// POSIX string without dates, with the zones writing each; the string most
// zones write first.
struct RuleOfZones {
  std::string rule;
  std::vector<std::string_view> zones;  // in the index's order
};
std::vector<RuleOfZones> rules_completing(const PosixTz& head, const ZoneIndex& index, ZoneSource& zones);

}  // namespace scd
