/*
 * Tells the form from a few marker characters, without checking that the text is valid in it.
 */
#include "tzrule/rule_form.hpp"

#include <cstddef>

namespace scd {

RuleForm rule_form_of(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (!text.empty() && text.front() == ':') return RuleForm::zone_name;
  if (!text.empty() && text.front() == '<') return RuleForm::posix_tz;  // only a POSIX name is quoted
  if (comma == std::string_view::npos) {
    // A '/' counts only without a comma, since a POSIX time has one too, as in M10.5.0/3.
    return text.find('/') == std::string_view::npos ? RuleForm::native : RuleForm::zone_name;
  }
  // Either date in the POSIX way (CET-1CEST,M3.5.0,... or CET-1CEST,60,M10.5.0).
  const std::size_t second = text.find(',', comma + 1);
  // In EST5EDT,4,1 the commas are followed by 4 and 1, so it is native.
  for (const std::size_t at : {comma, second}) {
    if (at != std::string_view::npos && at + 1 < text.size() && (text[at + 1] == 'M' || text[at + 1] == 'J')) {
      return RuleForm::posix_tz;
    }
  }
  return RuleForm::native;
}

std::string_view zone_name_in(std::string_view text) {
  if (!text.empty() && text.front() == ':') text.remove_prefix(1);
  return text;
}

}  // namespace scd
