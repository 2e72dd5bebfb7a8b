#include "tzrule/posix/posix_tz_reader.hpp"

#include <utility>

#include "tzrule/posix/posix_tz_grammar.hpp"

namespace scd {

namespace {
constexpr std::int32_t largest_shift = 32'767;
// week 1 .. 4 as they are; 5 is the last of the month.
std::int8_t week_selector(std::uint8_t week) { return week == 5 ? std::int8_t{-1} : static_cast<std::int8_t>(week); }

void fill_start(TimeZoneRule& rule, const PosixTransition& t) {
  rule.start_month = t.month;
  rule.start_week = week_selector(t.week);
  rule.start_day = static_cast<std::int8_t>(t.weekday);
  rule.start_time = t.time;
}

void fill_end(TimeZoneRule& rule, const PosixTransition& t) {
  rule.end_month = t.month;
  rule.end_week = week_selector(t.week);
  rule.end_day = static_cast<std::int8_t>(t.weekday);
  rule.end_time = t.time;
}

}  // namespace

void order_seasons(PosixTz& tz) {
  if (tz.dst_offset <= tz.std_offset) return;
  std::swap(tz.std_name, tz.dst_name);
  std::swap(tz.std_offset, tz.dst_offset);
  std::swap(tz.start, tz.end);
}

std::int16_t offset_tenths(std::int32_t seconds) { return static_cast<std::int16_t>(seconds * 10 / 3600); }

void standard_time_from_posix_tz(const PosixTz& tz, TimeZoneRule& rule) {
  rule.std_name = rule.dst_name = fit_name(tz.std_name);
  rule.std_offset = offset_tenths(tz.std_offset);
}

RuleFailure rule_from_posix_tz(std::string_view text, TimeZoneRule& rule) {
  PosixTz tz;
  if (RuleFailure failure = read_posix_tz_grammar(text, tz)) return failure;
  if (!tz.has_dst || tz.std_offset == tz.dst_offset) return {"keeps no daylight-saving time"};
  if (!tz.has_transitions) return {"names daylight-saving time but no dates for it"};
  order_seasons(tz);
  const std::int32_t shift = tz.std_offset - tz.dst_offset;
  if (shift > largest_shift) return {"the daylight-saving shift is more than 32767 seconds"};

  TimeZoneRule filled = rule;
  filled.std_name = fit_name(tz.std_name);
  filled.std_offset = offset_tenths(tz.std_offset);
  filled.dst_name = fit_name(tz.dst_name);
  fill_start(filled, tz.start);
  fill_end(filled, tz.end);
  filled.shift = static_cast<std::uint16_t>(shift);
  filled.form = RuleForm::posix_tz;
  rule = filled;
  return {};
}

RuleFailure read_posix_tz(TimeZoneRule& rule, std::string_view text) {
  RuleFailure failure = rule_from_posix_tz(text, rule);
  if (failure) {
    char quoted[96];
    failure.name_subject("POSIX rule \"%s\"", quote_for_message(text, quoted).data());
  }
  return failure;
}

}  // namespace scd
