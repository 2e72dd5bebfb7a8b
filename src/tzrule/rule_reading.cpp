#include "tzrule/rule_reading.hpp"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "base/program_end.hpp"
#include "tzrule/native/native_rule.hpp"
#include "tzrule/posix/posix_tz_reader.hpp"
#include "tzrule/rule_form.hpp"
#include "tzrule/text_refusal.hpp"
#include "tzrule/zone/zone_reader.hpp"

namespace scd {

void names_from_fields(RuleReading& read) {
  read.std_name.assign(read.rule.std_name.data(), read.rule.std_name.size());
  read.dst_name.assign(read.rule.dst_name.data(), read.rule.dst_name.size());
}

namespace {
RuleFailure read_by_form(std::string_view text, ZoneSource& zones, const WallTime& reading, RuleReading& read) {
  TextForm form = text_form_of(text);
  ZoneData zone;
  RuleFailure zone_failure;
  // A word may name a zone outside any area folder (Poland, NZ, CET): its
  // file, when it has one, is read here once.
  bool found_zone = false;
  if (form.shape == TextShape::zone_name || form.shape == TextShape::word) {
    zone_failure = read_zone_data(zone_name_in(text), zones, zone);
    found_zone = !zone_failure;
    if (found_zone) form.form = RuleForm::zone_name;
  }
  if (RuleFailure failure = refusal_of_text(text, form, found_zone, zones)) return failure;
  switch (form.form) {
    case RuleForm::zone_name:
      if (zone_failure) return zone_failure;
      return zone_rule_of(zone, zone_name_in(text), reading, read);
    case RuleForm::posix_tz: read.form = RuleForm::posix_tz; return read_posix_tz(read, text);
    case RuleForm::native: break;
  }
  read.form = RuleForm::native;
  RuleFailure failure = read_native_rule(read.rule, text);
  names_from_fields(read);
  return failure;
}
}  // namespace

RuleFailure read_time_zone(std::string_view text, ZoneSource& zones, const WallTime& reading, RuleReading& read) {
  if (text.size() > longest_rule_text) {
    return RuleFailure::formatted("the rule text is longer than %zu characters", longest_rule_text);
  }
  RuleReading filled;
  names_from_fields(filled);
  if (!text.empty()) {  // an empty TZ: the defaults
    if (RuleFailure failure = read_by_form(text, zones, reading, filled)) return failure;
  }
  read = std::move(filled);
  return {};
}

void refuse_rule(const RuleFailure& failure, const char* source) {
  const bool with_subject = failure.subject[0] != '\0';
  char position[40] = "";
  if (failure.position != 0) std::snprintf(position, sizeof position, " at position %zu", failure.position);
  const bool with_errno = failure.system_errno != 0;
  raise_unusable_rule("%s%s%s%s%s%s%s", source_prefix(source).c_str(), failure.subject.data(), with_subject ? ": " : "",
                      failure.reason.data(), position, with_errno ? ": " : "",
                      with_errno ? std::strerror(failure.system_errno) : "");
}

}  // namespace scd
