/*
 * Chooses between the parameter and TZ, records the source for messages, and has the chosen text
 * parsed into a rule. An empty text is passed on like any other and stands for the defaults.
 */
#include "daemon/rule_text.hpp"

#include <cstring>

#include <string>

#include "base/conditions.hpp"
#include "tzrule/native/text_piece.hpp"
#include "tzrule/parse_time_zone.hpp"
#include "tzrule/rule_failure.hpp"

namespace scd {

namespace {
// The file a service manager names for the rule (SCD_RULE_FILE), quoted;
// empty when it names none.
std::string rule_file_of(Platform& platform) {
  const char* rule_file = platform.environment_value("SCD_RULE_FILE");
  // An empty variable counts as unset.
  if (rule_file == nullptr || rule_file[0] == '\0') return {};
  char quoted[96];
  return std::string(quote_for_message(rule_file, quoted));
}
}  // namespace

RuleText choose_rule_text(const char* copy, Platform& platform) {
  // A parameter settles the choice: neither TZ nor SCD_RULE_FILE is looked at.
  if (copy[0] != '\0') return {copy, "the parameter", false};
  const char* tz = platform.environment_value("TZ");
  const std::string rule_file = rule_file_of(platform);
  // An unset, empty or all-blank TZ gives the same empty value; the null test keeps strlen from a
  // null pointer.
  const std::string_view value = tz == nullptr ? std::string_view() : trim_blanks({tz, std::strlen(tz)});
  if (value.empty() && !rule_file.empty()) {
    raise_unusable_rule(
        "no rule: put one line TZ=RULE into %s (a zone name such as Europe/Berlin, a POSIX string or the "
        "native form; see seasonal-clock-daemon(8))",
        rule_file.c_str());
  }
  // The source names TZ even when the value is empty, but from_tz is true only when TZ supplied a
  // text.
  return {value, rule_file.empty() ? std::string("TZ") : "TZ of the rule file " + rule_file, !value.empty()};
}

RuleReading read_chosen_rule(const RuleText& text, Platform& platform, const WallTime& reading) {
  RuleReading read;
  // The failure converts to true when the text was refused, and `read` is returned only when it
  // was not.
  if (const RuleFailure failure = parse_time_zone(text.text, platform, reading, read)) {
    refuse_rule(failure, text.source.c_str());
  }
  return read;
}

}  // namespace scd
