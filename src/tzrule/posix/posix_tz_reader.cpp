/*
 * Turns a parsed POSIX zone string into two named seasons and two yearly changes. Text passes
 * through the grammar first, then through checks for daylight time, for dates and for the size of
 * the shift, and `read` is written only once all of them hold. The seasons are put in order on a
 * local copy before the shift is measured, since the shift and the fields written after it rely on
 * that order.
 */
#include "tzrule/posix/posix_tz_reader.hpp"

#include <string>
#include <utility>

#include "tzrule/posix/posix_tz_grammar.hpp"

namespace scd {

namespace {
constexpr std::int32_t largest_shift = 32'767;
// week 1 .. 4 as they are; 5 is the last of the month.
std::int8_t week_selector(std::uint8_t week) { return week == 5 ? std::int8_t{-1} : static_cast<std::int8_t>(week); }

// The days of a year without 29 February before each month's 1st.
constexpr std::uint16_t days_before_month[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
}  // namespace

TransitionDate transition_date_of(const PosixTransition& t) {
  const PosixDate& date = t.date;
  switch (date.kind) {
    case PosixDate::Kind::julian_day: {
      // Jn never counts 29 February: the same day of the same month in every year.
      int month = 1;
      while (days_before_month[month] < date.day_of_year) ++month;
      // J60 stops at month 3, as 31 and 59 are below 60 and 90 is not; the day is then 60 - 59 =
      // 1.
      return {static_cast<std::uint16_t>(month), 0,
              static_cast<std::int8_t>(date.day_of_year - days_before_month[month - 1]), t.time};
    }
    case PosixDate::Kind::zero_based_day: return {1, 0, 1, t.time, date.day_of_year};
    case PosixDate::Kind::month_week_day: break;
  }
  return {date.month, week_selector(date.week), static_cast<std::int8_t>(date.weekday), t.time};
}

void order_seasons(PosixTz& tz) {
  // Offsets count west as positive, so the smaller one lies further east and is the usual daylight
  // time. IST-1GMT0 has -3600 and 0 and is swapped.
  if (tz.dst_offset <= tz.std_offset) return;
  std::swap(tz.std_name, tz.dst_name);
  std::swap(tz.std_offset, tz.dst_offset);
  std::swap(tz.start, tz.end);
}

void seasons_of(const PosixTz& ordered, TransitionSchedule& schedule) {
  // The names are views into the rule text; the strings built here do not depend on it.
  schedule.standard = {std::string(ordered.std_name), -ordered.std_offset};
  schedule.daylight =
      ordered.has_dst ? SeasonTime{std::string(ordered.dst_name), -ordered.dst_offset} : schedule.standard;
}

RuleFailure rule_from_posix_tz(std::string_view text, RuleReading& read) {
  PosixTz tz;
  if (RuleFailure failure = read_posix_tz_grammar(text, tz)) return failure;
  return rule_from_posix_tz(tz, read);
}

RuleFailure rule_from_posix_tz(PosixTz tz, RuleReading& read) {
  if (!tz.has_dst || tz.std_offset == tz.dst_offset) return {"keeps no daylight-saving time"};
  if (!tz.has_transitions) return {"names daylight-saving time but no dates for it"};
  order_seasons(tz);
  // Positive by now: equal offsets were refused and the larger one was moved to standard.
  // CET-1CEST gives -3600 - (-7200) = 3600.
  const std::int32_t shift = tz.std_offset - tz.dst_offset;
  if (shift > largest_shift) return {"the daylight-saving shift is more than 32767 seconds"};

  seasons_of(tz, read.schedule);
  read.schedule.yearly = YearlyDates{transition_date_of(tz.start), transition_date_of(tz.end)};
  return {};
}

RuleFailure read_posix_tz(RuleReading& read, std::string_view text) {
  RuleFailure failure = rule_from_posix_tz(text, read);
  if (failure) failure.name_quoted_subject("POSIX rule", text);
  return failure;
}

}  // namespace scd
