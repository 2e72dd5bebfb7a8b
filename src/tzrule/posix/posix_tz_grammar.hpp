#pragma once
// The grammar of a POSIX TZ string, as the C library and the tz database
// write it, read by the productions of rule_grammar.hpp:
//
//   tz         = std offset [dst [offset] [, transition , transition]]
//   std, dst   = name                              alpha{3,} | < [alnum|+|-]{3,} >
//   offset     = [+|-] hh [: mm [: ss]]          hh 0 .. 24, west of UTC positive
//   transition = date [/ time]                    time defaults to 02:00:00
//   date       = Jn | n | M m . w . d             Jn 1 .. 365 never counting 29 February, n 0 .. 365
//                                                 counting it; m 1 .. 12, w 1 .. 5 (5 the last), d 0 .. 6
//   time       = [+|-] hh [: mm [: ss]]          hh 0 .. 167, local time before the transition

#include <cstdint>
#include <string_view>

#include "tzrule/rule_failure.hpp"
#include "tzrule/rule_grammar.hpp"

namespace scd {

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
