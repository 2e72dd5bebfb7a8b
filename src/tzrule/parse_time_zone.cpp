#include "tzrule/parse_time_zone.hpp"

#include <cstring>
#include <optional>
#include <string_view>

#include "runtime/conditions.hpp"
#include "tzrule/posix/posix_tz_reader.hpp"
#include "tzrule/rule_form.hpp"
#include "tzrule/native/rule_items.hpp"
#include "tzrule/zone/zone_reader.hpp"

namespace scd {

namespace {
constexpr std::size_t name_length = 3;
constexpr std::int32_t largest_offset_tenths = 999;  // 99.9 hours
constexpr std::int32_t largest_minutes = 99;

// offset = [+|-]hours[:minutes]; the sign of the minutes' share is the sign
// character of the text, so "-0:30" gives -0.5.
void read_offset(TimeZoneRule& rule, std::string_view offset) {
  const std::size_t colon = offset.find(':');
  if (colon == std::string_view::npos) {
    if (auto hours = read_decimal(offset, 1, largest_offset_tenths)) rule.std_offset = static_cast<std::int16_t>(*hours);
    return;
  }
  if (auto hours = read_decimal(offset.substr(0, colon), 1, largest_offset_tenths)) {
    rule.std_offset = static_cast<std::int16_t>(*hours);
  }
  const std::int32_t minutes = read_decimal(offset.substr(colon + 1), 0, largest_minutes).value_or(0);
  const std::int32_t share_tenths = minutes * 10 / 60;  // cut toward zero to one decimal
  const std::int32_t tenths = offset.front() == '-' ? rule.std_offset - share_tenths : rule.std_offset + share_tenths;
  if (tenths < -largest_offset_tenths || tenths > largest_offset_tenths) {
    raise_overflow_condition("the standard offset with its minutes (beyond 99.9 hours)");
  }
  rule.std_offset = static_cast<std::int16_t>(tenths);
}
}  // namespace

void parse_time_zone(TimeZoneRule& rule, const char* text, Platform& platform) {
  rule = default_time_zone_rule;

  const char* rule_text = text;
  const char* source = "the parameter";
  if (rule_text[0] == '\0') {
    rule_text = platform.environment_value("TZ");
    if (rule_text == nullptr) return;
    source = "TZ";
  }
  const std::string_view whole(rule_text, std::strlen(rule_text));
  if (whole.size() > longest_rule_text) {
    raise_unusable_rule("the rule text in %s is longer than %zu characters", source, longest_rule_text);
  }
  switch (rule_form_of(whole)) {
    case RuleForm::zone_name: return read_zone_rule(rule, zone_name_in(whole), platform);
    case RuleForm::posix_tz: return read_posix_tz(rule, whole);
    case RuleForm::native: break;
  }

  const std::size_t comma = std::min(whole.find(','), whole.size());
  const std::string_view zone = whole.substr(0, comma);
  // A zone part too short for two names leaves the names and offset alone.
  if (zone.size() >= 2 * name_length) {
    rule.std_name = fit_name(zone.substr(0, name_length));
    rule.dst_name = fit_name(zone.substr(zone.size() - name_length));
    const std::string_view offset = zone.substr(name_length, zone.size() - 2 * name_length);
    if (!offset.empty()) read_offset(rule, offset);
  }

  if (comma + 1 < whole.size()) read_rule_items(rule, {whole.substr(comma + 1), comma + 2});
}

}  // namespace scd
