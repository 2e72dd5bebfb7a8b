#include "tzrule/parse_time_zone.hpp"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "base/conditions.hpp"
#include "tzrule/native/native_rule.hpp"
#include "tzrule/native/text_piece.hpp"
#include "tzrule/posix/posix_tz_reader.hpp"
#include "tzrule/rule_form.hpp"
#include "tzrule/text_refusal.hpp"
#include "tzrule/zone/zone_reader.hpp"

namespace scd {

namespace {
bool has_digit(std::string_view text) { return text.find_first_of("0123456789") != std::string_view::npos; }

RuleForm form_of(std::string_view text, Platform& platform) {
  const RuleForm form = rule_form_of(text);
  // A word without a comma or a digit may name a zone outside any area
  // folder: Poland, NZ, CET.
  if (form == RuleForm::native && text.find(',') == std::string_view::npos && !has_digit(text) &&
      names_zone_file(text, platform)) {
    return RuleForm::zone_name;
  }
  return form;
}

RuleFailure read_rule_text(TimeZoneRule& rule, std::string_view text, Platform& platform, const WallTime& reading) {
  if (text.size() > longest_rule_text) {
    return RuleFailure::formatted("the rule text is longer than %zu characters", longest_rule_text);
  }
  if (text.empty()) return {};  // an empty TZ: the defaults
  const RuleForm form = form_of(text, platform);
  if (RuleFailure failure = refusal_of_text(text, form, platform)) return failure;
  switch (form) {
    case RuleForm::zone_name: return read_zone_rule(rule, zone_name_in(text), platform, reading);
    case RuleForm::posix_tz: return read_posix_tz(rule, text);
    case RuleForm::native: break;
  }
  return read_native_rule(rule, text);
}

// The file a service manager names for the rule (SCD_RULE_FILE), quoted;
// empty when it names none.
std::string rule_file_of(Platform& platform) {
  const char* rule_file = platform.environment_value("SCD_RULE_FILE");
  if (rule_file == nullptr || rule_file[0] == '\0') return {};
  char quoted[96];
  return std::string(quote_for_message(rule_file, quoted));
}
}  // namespace

RuleText rule_text_of(const char* text, Platform& platform) {
  if (text[0] != '\0') return {text, "the parameter"};
  const char* tz = platform.environment_value("TZ");
  const std::string rule_file = rule_file_of(platform);
  // TZ is trimmed as the parameter is: a rule file's line may end in blanks.
  const std::string_view value = tz == nullptr ? std::string_view() : trim_blanks({tz, std::strlen(tz)});
  return {value, rule_file.empty() ? std::string("TZ") : "TZ of the rule file " + rule_file};
}

void parse_time_zone(TimeZoneRule& rule, const char* text, Platform& platform, const WallTime& reading) {
  rule = default_time_zone_rule;
  const RuleText rule_text = rule_text_of(text, platform);
  // A service manager that names the file the rule belongs in wants a rule:
  // the built-in one is for the command line only.
  if (const std::string rule_file = rule_file_of(platform); rule_text.text.empty() && !rule_file.empty()) {
    raise_unusable_rule("no rule: put one line TZ=RULE into %s (a zone name such as Europe/Berlin, a POSIX string or the "
                        "native form; see seasonal-clock-daemon(8))",
                        rule_file.c_str());
  }
  if (const RuleFailure failure = read_rule_text(rule, rule_text.text, platform, reading)) {
    refuse_rule(failure, rule_text.source.c_str());
  }
}

void refuse_rule(const RuleFailure& failure, const char* source) {
  const bool with_subject = failure.subject[0] != '\0';
  // Holds the 13 characters before the number and a 64-bit count of up to 20 digits.
  char position[40] = "";
  if (failure.position != 0) std::snprintf(position, sizeof position, " at position %zu", failure.position);
  const bool with_errno = failure.system_errno != 0;
  // Parts that are absent print as empty strings, so the subject zone "Foo/Bar" with the reason
  // "unknown zone" and source "TZ" gives: in TZ: zone "Foo/Bar": unknown zone.
  raise_unusable_rule("%s%s%s%s%s%s%s", source_prefix(source).c_str(), failure.subject.data(), with_subject ? ": " : "",
                      failure.reason.data(), position, with_errno ? ": " : "",
                      with_errno ? std::strerror(failure.system_errno) : "");
}

}  // namespace scd
