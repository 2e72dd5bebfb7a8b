#pragma once
// The footer of a TZif file (RFC 8536), version 2 or later:
//
//   file   = header(v1) data(v1) header(v2+) data(v2+) footer
//   header = "TZif" version(1) reserved(15) isutcnt isstdcnt leapcnt timecnt typecnt charcnt
//            (six unsigned 32-bit big-endian counts)
//   footer = "\n" [POSIX TZ string] "\n"      the last bytes of the file
//
// Only the counts are read, to skip the two data blocks; every length is
// checked against the bytes there are, so nothing past the file is ever read.

#include <cstddef>
#include <span>
#include <string_view>

#include "tzrule/rule_failure.hpp"

namespace scd {

struct TzifFooter {
  std::string_view tz;  // the POSIX TZ string, a view into the file; may be empty
  RuleFailure failure;  // set when the bytes are no such file
};

TzifFooter read_tzif_footer(std::span<const unsigned char> file);

}  // namespace scd
