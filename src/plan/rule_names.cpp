#include "plan/rule_names.hpp"

#include <optional>
#include <utility>

#include "tzrule/posix/posix_tz_grammar.hpp"
#include "tzrule/posix/posix_tz_reader.hpp"
#include "tzrule/rule_form.hpp"
#include "tzrule/zone/zone_index.hpp"

namespace scd {

namespace {
constexpr std::int32_t seconds_per_tenth_hour = 360;

std::string field_text(const std::array<char, 3>& name) { return {name.data(), name.size()}; }

// The names of a POSIX string, in the rule's order: a daylight offset west
// of the standard one swaps the seasons, as the reader does. Nothing when
// the string does not give this rule.
std::optional<RuleNames> names_of_posix(std::string_view text, const TimeZoneRule& rule) {
  PosixTz tz;
  if (read_posix_tz_grammar(text, tz) || !tz.has_dst) return std::nullopt;
  order_seasons(tz);
  if (tz.std_offset - tz.dst_offset != rule.shift || offset_tenths(tz.std_offset) != rule.std_offset) {
    return std::nullopt;
  }
  return RuleNames{std::string(tz.std_name), std::string(tz.dst_name), -tz.std_offset, -tz.dst_offset, {}};
}
}  // namespace

RuleNames names_of_fields(const TimeZoneRule& rule) {
  const std::int32_t std_utc = -rule.std_offset * seconds_per_tenth_hour;
  return {field_text(rule.std_name), field_text(rule.dst_name), std_utc, std_utc + rule.shift, {}};
}

RuleNames rule_names(const TimeZoneRule& rule, std::string_view text, Platform& platform) {
  std::optional<RuleNames> names;
  if (rule.form == RuleForm::posix_tz) {
    names = names_of_posix(text, rule);
  } else if (rule.form == RuleForm::zone_name) {
    std::string footer = zone_footer(zone_name_in(text), platform);
    names = names_of_posix(footer, rule);
    if (names) names->zone_rule = std::move(footer);
  }
  return names ? *names : names_of_fields(rule);
}

}  // namespace scd
