#include "tzrule/parse_time_zone.hpp"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "runtime/conditions.hpp"
#include "tzrule/native/native_rule.hpp"
#include "tzrule/posix/posix_tz_reader.hpp"
#include "tzrule/rule_form.hpp"
#include "tzrule/zone/zone_reader.hpp"

namespace scd {

namespace {
RuleFailure read_rule_text(TimeZoneRule& rule, std::string_view text, const char* source, Platform& platform) {
  if (text.size() > longest_rule_text) {
    return RuleFailure::formatted("the rule text in %s is longer than %zu characters", source, longest_rule_text);
  }
  switch (rule_form_of(text)) {
    case RuleForm::zone_name: return read_zone_rule(rule, zone_name_in(text), platform);
    case RuleForm::posix_tz: return read_posix_tz(rule, text);
    case RuleForm::native: break;
  }
  return read_native_rule(rule, text);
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
  if (const RuleFailure failure = read_rule_text(rule, whole, source, platform)) refuse_rule(failure);
}

void refuse_rule(const RuleFailure& failure) {
  const bool with_subject = failure.subject[0] != '\0';
  char position[40] = "";
  if (failure.position != 0) std::snprintf(position, sizeof position, " at position %zu", failure.position);
  const bool with_errno = failure.system_errno != 0;
  raise_unusable_rule("%s%s%s%s%s%s", failure.subject.data(), with_subject ? ": " : "", failure.reason.data(),
                      position, with_errno ? ": " : "", with_errno ? std::strerror(failure.system_errno) : "");
}

}  // namespace scd
