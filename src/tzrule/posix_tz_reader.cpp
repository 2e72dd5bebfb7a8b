/*
 * Fills a TIME_ZONE_RULE from a POSIX TZ string. rule_from_posix_tz parses the text, refuses a
 * string without a usable daylight-saving time, swaps the seasons where needed and builds the
 * result in a copy. read_posix_tz hands a failure to refuse_rule together with the form and the
 * text.
 */
#include "tzrule/posix_tz_reader.hpp"

#include <utility>

#include "tzrule/posix_tz_grammar.hpp"

namespace scd {

namespace {
constexpr std::int32_t LARGEST_SHIFT = 32'767;
// Hours in tenths, cut toward zero: -12:45 gives -127.
std::int16_t offset_tenths(std::int32_t seconds) { return static_cast<std::int16_t>(seconds * 10 / 3600); }

// week 1 .. 4 as they are; 5 is the last of the month.
std::int8_t week_selector(std::uint8_t week) { return week == 5 ? std::int8_t{-1} : static_cast<std::int8_t>(week); }

void fill_start(TIME_ZONE_RULE& rule, const PosixTransition& t) {
  rule.START_MONTH = t.month;
  rule.START_WEEK = week_selector(t.week);
  rule.START_DAY = static_cast<std::int8_t>(t.weekday);
  rule.START_TIME = t.time;
}

void fill_end(TIME_ZONE_RULE& rule, const PosixTransition& t) {
  rule.END_MONTH = t.month;
  rule.END_WEEK = week_selector(t.week);
  rule.END_DAY = static_cast<std::int8_t>(t.weekday);
  rule.END_TIME = t.time;
}

// A daylight offset west of standard: the "daylight" time is the winter one.
void swap_seasons(PosixTz& tz) {
  std::swap(tz.std_name, tz.dst_name);
  std::swap(tz.std_offset, tz.dst_offset);
  std::swap(tz.start, tz.end);
}
}  // namespace

FormFailure rule_from_posix_tz(std::string_view text, TIME_ZONE_RULE& rule) {
  PosixTz tz;
  if (FormFailure failure = read_posix_tz_grammar(text, tz)) return failure;
  if (!tz.has_dst || tz.std_offset == tz.dst_offset) return {"keeps no daylight-saving time"};
  if (!tz.has_transitions) return {"names daylight-saving time but no dates for it"};
  // Must come before the shift is taken: it makes the standard offset the larger one, so the
  // difference is above 0 and fits the unsigned field.
  if (tz.dst_offset > tz.std_offset) swap_seasons(tz);
  // Taken from the seconds, not from the tenths, which would lose part of it: offsets of -10:30
  // and -11 give exactly 1800.
  const std::int32_t shift = tz.std_offset - tz.dst_offset;
  if (shift > LARGEST_SHIFT) return {"the daylight-saving shift is more than 32767 seconds"};

  // Starts as a copy, so fields not set below keep the caller's values, and the caller's rule
  // changes in one step at the end.
  TIME_ZONE_RULE filled = rule;
  filled.STD_NAME = fit_name(tz.std_name);
  // The sign stays as written, west of UTC positive: CET-1 gives -10.
  filled.STD_OFFSET = offset_tenths(tz.std_offset);
  filled.DST_NAME = fit_name(tz.dst_name);
  fill_start(filled, tz.start);
  fill_end(filled, tz.end);
  filled.SHIFT = static_cast<std::uint16_t>(shift);
  filled.form = RuleForm::posix_tz;
  rule = filled;
  return {};
}

void read_posix_tz(TIME_ZONE_RULE& rule, std::string_view text) {
  if (FormFailure failure = rule_from_posix_tz(text, rule)) refuse_rule(RuleForm::posix_tz, text, failure);
}

}  // namespace scd
