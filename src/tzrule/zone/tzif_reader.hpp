#pragma once
// A TZif file (RFC 8536): the data block of its version, and the footer of
// version 2 and later.
//
//   file   = header(v1) data(v1) header(v2+) data(v2+) footer
//   header = "TZif" version(1) reserved(15) isutcnt isstdcnt leapcnt timecnt typecnt charcnt
//            (six unsigned 32-bit big-endian counts)
//   data   = timecnt times(8) timecnt type indices(1) typecnt types(6) charcnt designations
//            leapcnt leap records(8 + 4) isstdcnt indicators(1) isutcnt indicators(1)
//   type   = utoff(4, signed, seconds east of UT) isdst(1) designation index(1)
//   footer = "\n" [POSIX TZ string] "\n"      the last bytes of the file
//
// Europe/Berlin lists 2037-10-25 01:00:00 UT, type CET (utoff 3600), and
// ends with "\nCET-1CEST,M3.5.0,M10.5.0/3\n". A later version's own
// version 1 block is only skipped; a file of version 1 is that block alone
// (times of 4 bytes, leap-second records of 4 + 4), read as a file with an
// empty footer: nothing is known after its last transition. Every length is checked against the bytes there are, so
// nothing past the file is ever read; the data the reader keeps is checked as the RFC requires (a type when there are
// transitions, indices within the types, times in ascending order, offsets within -25 and +26 hours).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "tzrule/rule_failure.hpp"

namespace scd {

// A local time type of the file.
struct TzifType {
  std::int32_t utc_offset;  // seconds east of UT, -89'999 .. 93'599
  bool daylight;            // isdst
  std::string_view name;    // its designation ("CEST"), a view into the file; empty when its index is out of range

  bool operator==(const TzifType&) const = default;
};

struct TzifFile {
  std::string_view tz;      // the POSIX TZ string, a view into the file; may be empty
  RuleFailure failure;      // set when the bytes are no such file; then nothing else is set
  bool version_1 = false;   // a file of version 1, which has no footer (tz empty)
  std::size_t time_size{};  // of the times read: 8, or 4 in a file of version 1

  // Views into the data block read (version 1's in a file of version 1, else the later one).
  std::span<const unsigned char> times;         // time_size bytes each, big-endian, strictly ascending
  std::span<const unsigned char> type_indices;  // 1 byte each, below the number of types
  std::span<const unsigned char> types;         // 6 bytes each, at least one when there are transitions
  std::span<const unsigned char> designations;  // the types' names, each ended by a NUL
  std::span<const unsigned char> leaps;         // time_size + 4 bytes each: occurrence, correction

  std::size_t transition_count() const { return type_indices.size(); }
  std::size_t type_count() const;
  // Local time type `index`, below type_count().
  TzifType type(std::size_t index) const;
  // Transition `i`'s time as the file holds it.
  std::int64_t raw_time(std::size_t i) const;
  // The UT instants of all transitions, POSIX seconds (leap seconds taken
  // out of the times of a file that counts them, as the tz database's right/
  // zones do), in one pass over the times and the leap-second records
  // together: linear in the file.
  std::vector<std::int64_t> transition_times() const;
  // The UT offset from transition `i` on, seconds east of UT, -89'999 .. 93'599.
  std::int32_t offset_after(std::size_t i) const;
  // The UT offset before the first transition: that of type 0 (only for a
  // file that lists transitions).
  std::int32_t first_offset() const;
};

TzifFile read_tzif_file(std::span<const unsigned char> bytes);

}  // namespace scd
