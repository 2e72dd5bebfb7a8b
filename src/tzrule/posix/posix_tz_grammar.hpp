#pragma once
// The grammar of a POSIX TZ string, as the C library and the tz database
// write it:
//
//   tz         = std offset [dst [offset] [, transition , transition]]
//   std, dst   = alpha alpha alpha {alpha} | < [alnum|+|-]{3,} >
//   offset     = [+|-] hh [: mm [: ss]]          hh 0 .. 24, west of UTC positive
//   transition = date [/ time]                    time defaults to 02:00:00
//   date       = M m . w . d                      m 1 .. 12, w 1 .. 5 (5 the last), d 0 .. 6
//   time       = [+|-] hh [: mm [: ss]]          hh 0 .. 167, local time before the transition
//
// Day-of-year dates (Jn and n) are refused.

#include <cstdint>
#include <string_view>

#include "tzrule/rule_failure.hpp"

namespace scd {

struct PosixTransition {
  std::uint8_t month = 0;    // 1 .. 12
  std::uint8_t week = 0;     // 1 .. 5
  std::uint8_t weekday = 0;  // 0 = Sunday .. 6
  std::int32_t time = 7200;  // seconds from midnight of that day, -604'799 .. 604'799
};

struct PosixTz {
  std::string_view std_name;    // without the < >
  std::int32_t std_offset = 0;  // seconds west of UTC, as written: CET-1 gives -3600
  bool has_dst = false;
  std::string_view dst_name;
  std::int32_t dst_offset = 0;  // one hour east of std_offset when not written
  bool has_transitions = false;
  PosixTransition start;  // the change from std to dst
  PosixTransition end;    // the change from dst back to std
};

// Reads the whole text into `tz`; the failure says why and where it is not
// such a string. The names are views into `text`.
RuleFailure read_posix_tz_grammar(std::string_view text, PosixTz& tz);

}  // namespace scd
