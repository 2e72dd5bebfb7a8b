#pragma once
// A TZif file (RFC 8536), version 2 or later: its 64-bit data block and the
// footer.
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
// ends with "\nCET-1CEST,M3.5.0,M10.5.0/3\n". The version 1 block is only
// skipped. Every length is checked against the bytes there are, so nothing
// past the file is ever read; the data the reader keeps is checked as the
// RFC requires (a type when there are transitions, indices within the
// types, times in ascending order, offsets within -25 and +26 hours).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "tzrule/listed_changes.hpp"
#include "tzrule/rule_failure.hpp"

namespace scd {

// A transition of the file: its UT instant (as TzifFile::transition_time
// gives it) and the UT offset from it on.
struct TzifTransition {
  std::int64_t time;
  std::int32_t offset_after;
};

// A local time type of the file.
struct TzifType {
  std::int32_t utc_offset;  // seconds east of UT, -89'999 .. 93'599
  bool daylight;            // isdst

  bool operator==(const TzifType&) const = default;
};

struct TzifFile {
  std::string_view tz;  // the POSIX TZ string, a view into the file; may be empty
  RuleFailure failure;  // set when the bytes are no such file; then nothing else is set

  // Views into the version 2+ data block.
  std::span<const unsigned char> times;         // 8 bytes each, big-endian, strictly ascending
  std::span<const unsigned char> type_indices;  // 1 byte each, below the number of types
  std::span<const unsigned char> types;         // 6 bytes each, at least one when there are transitions
  std::span<const unsigned char> leaps;         // 12 bytes each: occurrence, correction

  std::size_t transition_count() const { return type_indices.size(); }
  std::size_t type_count() const;
  // Local time type `index`, below type_count().
  TzifType type(std::size_t index) const;
  // The UT instant of transition `i`, POSIX seconds (leap seconds taken out
  // of the times of a file that counts them, as the tz database's right/ zones do).
  std::int64_t transition_time(std::size_t i) const;
  // The UT instants of all transitions, as transition_time gives them, in
  // one pass over the times and the leap-second records together: linear in
  // the file, where a call for each transition would read every record each time.
  std::vector<std::int64_t> transition_times() const;
  // The UT offset from transition `i` on, seconds east of UT, -89'999 .. 93'599.
  std::int32_t offset_after(std::size_t i) const;
  // The UT offset before the first transition: that of type 0 (only for a
  // file that lists transitions).
  std::int32_t first_offset() const;
  // The last transition; nothing for a file that lists none.
  std::optional<TzifTransition> last_transition() const;
};

TzifFile read_tzif_file(std::span<const unsigned char> bytes);

// The offset changes of a TZif file on the local clock (listed_changes.hpp).
// Transitions that keep the UT offset (a new abbreviation, a daylight flag
// alone) do not move the clock and are no change. Changes whose instant lies
// outside the years 1 .. 9999 of the local clock are counted and digested
// but not kept: the clock never reads them.
// `file` has been read without failure. yearly_rule_follows is left true.
ListedChanges listed_changes_of(const TzifFile& file);

}  // namespace scd
