#include "tzrule/text_refusal.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "base/integer_text.hpp"
#include "tzrule/posix/posix_tz_grammar.hpp"
#include "tzrule/zone/zone_index.hpp"
#include "tzrule/zone/zone_suggestions.hpp"

namespace scd {

namespace {
constexpr std::size_t shortest_zone_part = 6;  // two names of three characters
constexpr std::size_t native_name_length = 3;
constexpr std::size_t zones_offered = 3;
constexpr std::size_t rules_offered = 2;

bool has_digit(std::string_view text) { return text.find_first_of("0123456789") != std::string_view::npos; }

// ESTEDT: the two names of the native form, and nothing else.
bool is_six_capitals(std::string_view text) {
  return text.size() == shortest_zone_part && std::ranges::all_of(text, [](char c) { return c >= 'A' && c <= 'Z'; });
}

// A zone's name as a rule text that reads as that zone: EST5EDT alone would
// be the native form, so it is written :EST5EDT.
std::string as_rule_text(std::string_view zone) {
  const bool bare = zone.find('/') == std::string_view::npos && has_digit(zone);
  return (bare ? ":" : "") + std::string(zone);
}

// "A, B, C", with "and N other zones" for those not named; the zones of an
// area folder first.
std::string zone_list(std::vector<std::string_view> zones) {
  std::stable_partition(zones.begin(), zones.end(),
                        [](std::string_view zone) { return zone.find('/') != std::string_view::npos; });
  std::string list;
  for (std::size_t i = 0; i < zones.size() && i < zones_offered; ++i) {
    if (i != 0) list += ", ";
    list += as_rule_text(zones[i]);
  }
  const std::size_t others = zones.size() > zones_offered ? zones.size() - zones_offered : 0;
  if (others != 0) list += " and " + std::to_string(others) + (others == 1 ? " other zone" : " other zones");
  return list;
}

RuleFailure not_a_rule(const char* quoted) {
  return RuleFailure::formatted(
      "%s: not a rule; write a zone name (Europe/Berlin), a POSIX string (CET-1CEST,M3.5.0,M10.5.0/3) or the "
      "native form (EST5EDT,4,1,0,3600,10,-1,0,7200,3600)",
      quoted);
}

// A word that names no zone: the zones it may mean, else the three forms.
RuleFailure word_refusal(std::string_view word, const char* quoted, Platform& platform) {
  const ZoneIndex index = read_zone_index(platform);
  const std::string_view example = zone_in_folder(word, index);
  if (!example.empty()) {
    return RuleFailure::formatted("%s: a folder of zones; write a zone's full name, such as %.*s", quoted,
                                  static_cast<int>(example.size()), example.data());
  }
  const std::vector<std::string_view> zones = zones_named_like(word, index, zones_offered);
  if (zones.empty()) return not_a_rule(quoted);
  return RuleFailure::formatted("%s: no zone has this name; write %s%s", quoted, zones.size() == 1 ? "" : "one of ",
                                zone_list(zones).c_str());
}

// A POSIX string with daylight saving but no dates: the full strings the
// zones write for it.
RuleFailure dateless_refusal(const PosixTz& head, const char* quoted, Platform& platform) {
  const ZoneIndex index = read_zone_index(platform);
  const std::vector<RuleOfZones> rules = rules_completing(head, index, platform);
  RuleFailure failure;
  if (rules.empty()) {
    failure = RuleFailure::formatted(
        "has no dates for daylight-saving time; write them after it, as in "
        "%s,M3.5.0,M10.5.0/3 (month, week 1 to 5, weekday, time of each change)",
        quoted);
  } else {
    std::string offers;
    for (std::size_t i = 0; i < rules.size() && i < rules_offered; ++i) {
      if (i != 0) offers += "; or ";
      offers += rules[i].rule + " (the rule of " + zone_list(rules[i].zones) + ")";
    }
    failure = RuleFailure::formatted("has no dates for daylight-saving time; write %s", offers.c_str());
  }
  failure.name_subject("POSIX rule \"%s\"", quoted);
  return failure;
}
}  // namespace

RuleFailure refusal_of_text(std::string_view text, RuleForm form, Platform& platform) {
  char quoted[96];
  quote_for_message(text, quoted);
  if (text.front() == '-')
    return RuleFailure::formatted("%s: no such option; a rule text does not begin with \"-\"", quoted);
  if (text.find(',') != std::string_view::npos || form == RuleForm::zone_name) return {};
  PosixTz tz;
  const bool posix = !read_posix_tz_grammar(text, tz);
  const bool long_names = tz.std_name.size() > native_name_length || tz.dst_name.size() > native_name_length;
  if (posix && tz.has_dst && (form == RuleForm::posix_tz || long_names || is_digit(text.back()))) {
    return dateless_refusal(tz, quoted, platform);
  }
  if (form != RuleForm::native) return {};
  if (posix && !tz.has_dst && (text.size() < shortest_zone_part || long_names)) {
    return RuleFailure::formatted("%s: a POSIX string without daylight saving: nothing to do", quoted);
  }
  if (!has_digit(text)) return is_six_capitals(text) ? RuleFailure{} : word_refusal(text, quoted, platform);
  if (text.size() < shortest_zone_part) return not_a_rule(quoted);
  return {};
}

}  // namespace scd
