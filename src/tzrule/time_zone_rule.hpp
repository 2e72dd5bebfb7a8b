#pragma once
// TIME_ZONE_RULE: the daylight-saving rule of the process. The defaults, read
// from the rule text "EST5EDT,4,1,0,3600,10,-1,0,7200,3600":
//
//   EST at offset 5 h, daylight time EDT
//   from the 1st (START_WEEK 1) Sunday (START_DAY 0) of April (START_MONTH 4)
//        at 3600 s after midnight (START_TIME, 01:00)
//   to   the last (END_WEEK -1) Sunday (END_DAY 0) of October (END_MONTH 10)
//        at 7200 s after midnight (END_TIME, 02:00)
//   the clock moves 3600 s (SHIFT): forward at the start, back at the end.
//
// A week selector of 0 makes the day field a day of the month.

#include <array>
#include <cstdint>
#include <string_view>

#include "tzrule/rule_form.hpp"

namespace scd {

struct TIME_ZONE_RULE {
  std::array<char, 3> STD_NAME;  // any bytes, blank-padded
  std::int16_t STD_OFFSET;       // tenths of an hour, -999 .. 999 (-99.9 .. +99.9 h)
  std::array<char, 3> DST_NAME;  // any bytes, blank-padded
  std::uint16_t START_MONTH;     // 1 .. 12 once checked
  std::int8_t START_WEEK;        // -9 .. 9
  std::int8_t START_DAY;         // weekday -9 .. 9 (acts modulo 7), or day of month 1 .. 31 when START_WEEK is 0
  std::int32_t START_TIME;       // seconds after midnight, 0 .. 86'399 once checked (-604'799 .. 604'799
                                 // in the POSIX and zone-name forms, carried into the days around)
  std::uint16_t END_MONTH;       // as START_MONTH
  std::int8_t END_WEEK;          // as START_WEEK
  std::int8_t END_DAY;           // as START_DAY
  std::int32_t END_TIME;         // as START_TIME
  std::uint16_t SHIFT;           // seconds, 0 .. 32'767 once checked

  // Not one of the twelve: the form the rule text was in, which sets the
  // range check_rule allows for the times.
  RuleForm form = RuleForm::native;

  bool operator==(const TIME_ZONE_RULE&) const = default;
};

extern const TIME_ZONE_RULE DEFAULT_TIME_ZONE_RULE;

// A name fitted to its three-character field: the first three characters,
// blank-padded ("GMT" stays, "CEST" gives "CES", "X" gives "X  ").
std::array<char, 3> fit_name(std::string_view name);

}  // namespace scd
