#include "tzrule/rule_reading.hpp"

#include <string_view>
#include <utility>

#include "tzrule/native/native_rule.hpp"
#include "tzrule/posix/posix_tz_reader.hpp"
#include "tzrule/rule_form.hpp"
#include "tzrule/text_refusal.hpp"
#include "tzrule/zone/zone_reader.hpp"

namespace scd {

namespace {
// The form is decided once (rule_form.hpp); each shape goes to its reader, or
// to its refusal.
RuleFailure read_by_form(std::string_view text, ZoneSource& zones, const WallTime& reading, RuleReading& read) {
  const TextForm form = text_form_of(text);
  read.form = form.form;  // a word that names a zone's file is read as a zone name
  switch (form.shape) {
    case TextShape::zone_name: return read_zone_rule(read, form.zone_name, zones, reading);
    case TextShape::posix_string: return read_posix_tz(read, text);
    case TextShape::native: break;
    case TextShape::word: {
      // A word may name a zone outside any area folder (Poland, NZ, CET).
      bool found_zone = false;
      RuleFailure failure = read_zone_rule(read, form.zone_name, zones, reading, &found_zone);
      if (found_zone) return failure;
      if (RuleFailure refusal = refusal_of_text(text, form, zones)) return refusal;
      break;
    }
    case TextShape::option:
    case TextShape::posix_standard_time:
    case TextShape::posix_without_dates:
    case TextShape::posix_zone_before_items:
    case TextShape::no_rule: return refusal_of_text(text, form, zones);
  }
  return read_native_schedule(read, text);
}
}  // namespace

RuleFailure read_time_zone(std::string_view text, ZoneSource& zones, const WallTime& reading, RuleReading& read) {
  if (text.size() > longest_rule_text) {
    return RuleFailure::formatted("the rule text is longer than %zu characters", longest_rule_text);
  }
  RuleReading filled;
  if (!text.empty()) {  // an empty TZ: the defaults
    if (RuleFailure failure = read_by_form(text, zones, reading, filled)) return failure;
  }
  read = std::move(filled);
  return {};
}

}  // namespace scd
