#include "tzrule/parse_time_zone.hpp"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "runtime/conditions.hpp"
#include "tzrule/native/native_rule.hpp"
#include "tzrule/posix/posix_tz_grammar.hpp"
#include "tzrule/posix/posix_tz_reader.hpp"
#include "tzrule/rule_form.hpp"
#include "tzrule/zone/zone_reader.hpp"

namespace scd {

namespace {
constexpr std::size_t shortest_zone_part = 6;  // two names of three characters

bool has_digit(std::string_view text) { return text.find_first_of("0123456789") != std::string_view::npos; }

// What a text that is not a rule is refused with, rather than read as the
// built-in rule; nothing for a text that is one of the three forms.
RuleFailure not_a_rule(std::string_view text) {
  char quoted[96];
  quote_for_message(text, quoted);
  if (text.front() == '-') return RuleFailure::formatted("%s: no such option; a rule text does not begin with \"-\"", quoted);
  if (text.find(',') != std::string_view::npos || text.size() >= shortest_zone_part) return {};
  PosixTz posix;
  if (!read_posix_tz_grammar(text, posix) && !posix.has_dst) {
    return RuleFailure::formatted("%s: a POSIX string without daylight saving: nothing to do", quoted);
  }
  return RuleFailure::formatted(
      "%s: not a rule; write a zone name (Europe/Berlin), a POSIX string (CET-1CEST,M3.5.0,M10.5.0/3) or the "
      "native form (EST5EDT,4,1,0,3600,10,-1,0,7200,3600)",
      quoted);
}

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

RuleFailure read_rule_text(TimeZoneRule& rule, std::string_view text, const char* source, Platform& platform,
                           const WallTime& reading) {
  if (text.size() > longest_rule_text) {
    return RuleFailure::formatted("the rule text in %s is longer than %zu characters", source, longest_rule_text);
  }
  if (text.empty()) return {};  // an empty TZ: the defaults
  const RuleForm form = form_of(text, platform);
  if (form == RuleForm::native) {
    if (RuleFailure failure = not_a_rule(text)) return failure;
  }
  switch (form) {
    case RuleForm::zone_name: return read_zone_rule(rule, zone_name_in(text), platform, reading);
    case RuleForm::posix_tz: return read_posix_tz(rule, text);
    case RuleForm::native: break;
  }
  return read_native_rule(rule, text);
}
}  // namespace

void parse_time_zone(TimeZoneRule& rule, const char* text, Platform& platform, const WallTime& reading) {
  rule = default_time_zone_rule;

  const char* rule_text = text;
  const char* source = "the parameter";
  if (rule_text[0] == '\0') {
    rule_text = platform.environment_value("TZ");
    source = "TZ";
  }
  // A service manager that names the file the rule belongs in wants a rule:
  // the built-in one is for the command line only.
  const char* rule_file = platform.environment_value("SCD_RULE_FILE");
  if ((rule_text == nullptr || rule_text[0] == '\0') && rule_file != nullptr && rule_file[0] != '\0') {
    char quoted[96];
    raise_unusable_rule("no rule: put one line TZ=RULE into %s (a zone name such as Europe/Berlin, a POSIX string or the "
                        "native form; see seasonal-clock-daemon(8))",
                        quote_for_message(rule_file, quoted).data());
  }
  if (rule_text == nullptr) return;
  const std::string_view whole(rule_text, std::strlen(rule_text));
  if (const RuleFailure failure = read_rule_text(rule, whole, source, platform, reading)) refuse_rule(failure);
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
