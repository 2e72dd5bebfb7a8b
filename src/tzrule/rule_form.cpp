#include "tzrule/rule_form.hpp"

#include <cstdio>
#include <cstring>

#include "runtime/conditions.hpp"
#include "tzrule/native/rule_items.hpp"

namespace scd {

RuleForm rule_form_of(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (!text.empty() && text.front() == ':') return RuleForm::zone_name;
  if (comma == std::string_view::npos) {
    return text.find('/') == std::string_view::npos ? RuleForm::native : RuleForm::zone_name;
  }
  if (comma + 1 < text.size() && (text[comma + 1] == 'M' || text[comma + 1] == 'J')) return RuleForm::posix_tz;
  return RuleForm::native;
}

std::string_view zone_name_in(std::string_view text) {
  if (!text.empty() && text.front() == ':') text.remove_prefix(1);
  return text;
}

void refuse_rule(RuleForm form, std::string_view text, const FormFailure& failure, std::string_view zone_rule) {
  char quoted_text[96];
  char quoted_rule[96];
  quote_for_message(text, quoted_text);
  const bool with_rule = !quote_for_message(zone_rule, quoted_rule).empty();
  char position[40] = "";
  if (failure.position != 0) std::snprintf(position, sizeof position, " at position %zu", failure.position);
  const bool with_errno = failure.system_errno != 0;
  raise_unusable_rule("%s \"%s\": %s%s%s%s%s%s%s", form == RuleForm::zone_name ? "zone" : "POSIX rule", quoted_text,
                      failure.reason, position, with_rule ? " (its rule is \"" : "", with_rule ? quoted_rule : "",
                      with_rule ? "\")" : "", with_errno ? ": " : "",
                      with_errno ? std::strerror(failure.system_errno) : "");
}

}  // namespace scd
